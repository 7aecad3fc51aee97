#include "connection/dispatcher.h"

#include <cstdio>

#include "connection/hand_result_msg.h"
#include "connection/hand_start_msg.h"
#include "connection/leave_table.h"
#include "connection/lobby_link.h"
#include "connection/player_info_msg.h"
#include "connection/players_leaving_msg.h"
#include "connection/table_state_msg.h"
#include "connection/table_status_msg.h"
#include "connection/tile_flow_msg.h"
#include "data/hand_results.h"
#include "data/hand_start_state.h"
#include "data/hand_state.h"
#include "data/login_state.h"
#include "data/message_codes.h"
#include "data/prop_state.h"
#include "data/scheduler_channels.h"
#include "data/scheduler_state.h"
#include "data/startup_state.h"
#include "platform/errors.h"
#include "platform/msgbox.h"
#include "platform/process.h"
#include "platform/text.h"
#include "settlement/prop_plugin.h"
#include "settlement/prop_show.h"
#include "settlement/record_boards.h"
#include "table/general_helpers.h"
#include "table/table_geometry.h"
#include "table/table_model.h"
#include "window/main_form.h"
#include "window/system_lines.h"

namespace mj {

namespace {

constexpr int kBannerAt = 16;
constexpr int kBannerEnd = 115;  // last byte of the banner address
constexpr int kNoticeAt = 16;
constexpr int kNoticeEnd = 215;  // last byte of the notice text
constexpr int kReconnectOkAt = 15;

// Only web addresses are opened; anything else the server names is ignored.
bool IsWebAddress(const std::string& url) {
  const std::string lower = plat::LowerAscii(url);
  return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

// One character per byte (the byte's code), up to the first zero byte.
std::string ReadBannerUrl() {
  std::u32string url;
  for (int i = kBannerAt; i <= kBannerEnd && Msg[i] != 0; ++i) url.push_back(static_cast<char32_t>(Msg[i]));
  return plat::ToUtf8(url);
}

void OpenBanner(TableWindow& form) {
  BannerUrl = ReadBannerUrl();
  if (BannerUrl.empty() || !IsWebAddress(BannerUrl)) return;
  AdPageUrl = BannerUrl + ".gamead";
  // The view waits outside the window until its page has loaded and the table
  // window places it; nothing here may stop the login.
  try {
    form.WebBrowser1.Navigate(BannerUrl);
    form.WebBrowser1.SetVisible(true);
    form.WebBrowser1.SetTop(-form.WebBrowser1.Top());
  } catch (const plat::RuntimeError&) {
  }
}

[[noreturn]] void LeaveRefused(const std::string& line) {
  NotifyLobby(GAME_CONNECTING);
  ShowSystemLines(line);
  RestoreLobbyWindow();
  plat::EndProcess();
}

void HandleLoginResult(InfoRecord& in) {
  TableWindow& form = *MainForm;
  HoldPropArm = 0;
  HoldPropArm2 = 0;
  PropReinitDue = 0;
  HeldPropFrame.Fill(0);
  HeldPropFrame2.Fill(0);
  HoldCode21 = 0;
  HandStarted = 0;
  for (int i = 0; i <= 3; ++i) RunningTotal[i] = 0;
  ShuffleArmed = -1;
  form.TimerKeepAlive.SetEnabled(true);
  LoginSent = 0;
  HandNumber = 0;

  switch (in.value[3]) {
    case 1:
      ServerLinkUp = -1;
      NotifyLobby(GAME_CONNECTED);
      ShowSystemLines("连接服务器成功！", "欢迎进入Velmora麻将 " + WelcomeSiteAddress);
      ReplyLimit = FastMode ? 0 : in.value[1] & 15;
      AutoBossLimit = 2;
      g_bCanRecon = -1;
      OpenBanner(form);
      break;
    case 2: LeaveRefused("启动游戏失败，请重新在大厅就座后进入游戏！");
    default: LeaveRefused("验证错误，请重新登陆游戏！");
  }
}

// The notice leaves the table: a connect order that comes while its box is
// open waits until the table has been reset, then runs.
void HandleNotice() {
  {
    LeaveGuard leaving;
    TableWindow& form = *MainForm;
    if (!BossMode) ShowHero();
    SleepSeconds(2);
    const std::string text = plat::GbkFieldToUtf8(&Msg[kNoticeAt], kNoticeEnd - kNoticeAt + 1);
    plat::MsgBox(text, plat::kMbOk, kAppTitle);
    ContinueCountdownOn = 0;
    WatchdogOn = 0;
    WatchdogTicks = 0;
    InGame = 0;
    NextHandPrepared = 0;
    form.SetWindowState(plat::kWindowMinimized);
    RestoreLobbyWindow();
    ResetTable();
    ResetTableState();
    ClearTable();
  }
  ConnectIfPutOff();
}

void HandleReconnectResult() {
  if (Msg[kReconnectOkAt] == 1) {
    ServerLinkUp = -1;
    Reconnected = -1;
    ShowSystemLines("正在重连服务器，请等待...！");
    SendOn = -1;  // the frames queued while the link was down go out
    if (PluginRuns()) PropRecState(3, true, 0);
    return;
  }
  if (PluginRuns()) ExitPropPlugin(0);
  plat::MsgBox("重连服务器失败，退出后请重新入座！", plat::kMbOk, kAppTitle);
  RestoreLobbyWindow();
  plat::EndProcess();
}

void HandToPlugin() {
  if (PluginRuns()) PropRecMsg(Msg);
}

// The error route: said first (a lobby window that is gone ends the process
// too), then the lobby restored and the process ended with the error's code,
// so the end is never taken for a normal one.
[[noreturn]] void EndOnError(int error, int messageCode, const char* what) {
  std::fprintf(stderr, "run-time error %d while handling message code %d: %s\n", error, messageCode, what);
  if (LobbyWindowExists()) RestoreLobbyWindow();
  plat::EndProcess(error);
}

void Dispatch(InfoRecord& in) {
  switch (in.code) {
    case MSG_DEAL: HandleDeal(in); break;
    case MSG_DISCARD: HandleDiscard(in); break;
    case MSG_SEAT_NAME: HandleSeatNames(in); break;
    case MSG_HAND_START: HandleHandStart(in); break;
    case MSG_DRAW: HandleDraw(in); break;
    case MSG_PROMPT: HandlePrompt(in); break;
    case MSG_OPERATION: HandleOperation(in); break;
    case MSG_HAND_RESULT: HandleHandResult(in); break;
    case MSG_REVEAL_HAND: HandleRevealHand(in); break;
    case MSG_TABLE_STATUS: HandleTableStatus(in); break;
    case MSG_SETTLE_ITEM: HandleSettleItem(in); break;
    case MSG_LOGIN: HandleLoginResult(in); break;
    case MSG_CHAT: break;  // handled when the frame was taken
    case MSG_PLAYER_INFO: HandlePlayerInfo(in); break;
    case MSG_PLAYER_LEFT: HandlePlayerLeft(in); break;
    case MSG_NOTICE: HandleNotice(); break;
    case MSG_PLAYER_READY: HandlePlayerReady(in); break;
    case MSG_IGNORED: break;  // not even the plug-in hears of it
    case MSG_RECONNECT_RESULT: HandleReconnectResult(); break;
    case MSG_SEAT_STATE: HandleSeatState(in); break;
    case MSG_HAND_HEADER: HandleHandHeader(in); break;
    case MSG_PLUGIN_44:
    case MSG_PLUGIN: HandToPlugin(); break;
    case MSG_PLUGIN_SCORE:
      if (PluginRuns()) {
        ScoreInfoReady = -1;
        HandToPlugin();
      }
      break;
    case MSG_OWN_COINS: HandleOwnCoins(in); break;
    case MSG_PLAYER_COINS: HandlePlayerCoins(in); break;
    default: HandToPlugin(); break;
  }
}

}  // namespace

void DispatchServerMessage(InfoRecord& in) {
  // The reconnect result is the only received frame that leaves the token alone.
  if (Msg[kCodeAt] != MSG_RECONNECT_RESULT) {
    ServerToken[0] = Msg[kTokenAt];
    ServerToken[1] = Msg[kTokenAt + 1];
  }
  const int code = in.code;  // the handler may reuse the record
  try {
    Dispatch(in);
  } catch (const plat::RuntimeError& e) {
    EndOnError(static_cast<int>(e.code()), code, e.what());
  } catch (const std::exception& e) {
    // Anything the standard library throws (a failed allocation, say) ends the
    // table the same way.
    EndOnError(static_cast<int>(plat::ErrorCode::InvalidCall), code, e.what());
  }
}

}  // namespace mj
