#include "connection/players_leaving_msg.h"

#include <string>

#include "connection/dispatcher.h"
#include "connection/player_info_msg.h"
#include "data/hand_start_state.h"
#include "data/hand_state.h"
#include "data/login_state.h"
#include "data/picture_tables.h"
#include "data/player_info.h"
#include "data/prop_state.h"
#include "data/scheduler_channels.h"
#include "data/seat_record.h"
#include "data/startup_state.h"
#include "data/wealth_state.h"
#include "platform/msgbox.h"
#include "platform/process.h"
#include "platform/text.h"
#include "settlement/hand_totals.h"
#include "settlement/prop_plugin.h"
#include "table/general_helpers.h"
#include "table/picture_resources.h"
#include "window/main_form.h"
#include "window/start_button.h"
#include "window/system_lines.h"
#include "window/table_layout.h"

namespace mj {

namespace {

// Player left (21) and ready (23).
constexpr int kNameShiftAt = 8;   // 1: the first name byte was sent one too high
constexpr int kCountdownAt = 11;  // 1: the short continue countdown
constexpr int kReadyAt = 15;      // low byte of value 3: 1 = ready
constexpr int kNameAt = 16;
constexpr int kNameWidth = 16;
// Coins (91, 92).
constexpr int kCoinSignAt = 16;
constexpr int kCoinAmountAt = 17;  // 8 bytes, little-endian
constexpr int kCoinNameAt = 25;
constexpr int kCoinNameLast = 41;

constexpr int kShortCountdown = 10;
constexpr int kLongCountdown = 15;

std::string NameAt(int first) { return NarrowFieldText(&Msg[first], kNameWidth); }

// The amount of a coin frame, subtracted when its sign byte is set.
double CoinChange() {
  double a = 0;
  for (int i = kCoinAmountAt + 7; i >= kCoinAmountAt; --i) a = a * 256 + Msg[i];
  return Msg[kCoinSignAt] != 0 ? -a : a;
}

void AddCoins(int v, double change) {
  PlayerInfoRec& p = PlayerInfo[v];
  p.Coins += change;
  if (p.Coins < 0) p.Coins = 0;
  Form().Cash[v].SetCaption(plat::NumberText(p.Coins) + "金币");
}

void EmptySeat(TableWindow& form, int v) {
  NextHandPrepared = 0;
  OtherPlayerCount -= 1;
  ClearSeatDisplay(v);
  ShowSystemLines(PlayerInfo[v].Nickname + "退出了游戏 " + LocalClockText());
  ClearSeatRecords(v);
  if (PluginRuns()) PropClearUser(v);
  if (WealthMultiple != 0) {
    SeatWealth[v] = 0;
    UpdateWealthCaption();
  } else {
    form.Imgwealth.SetVisible(false);
    form.lbwealth.SetVisible(false);
  }
}

void StartLeaveCountdown(TableWindow& form) {
  StartContinueCountdown(form, Msg[kCountdownAt] == 1 ? kShortCountdown : kLongCountdown);
}

}  // namespace

void ClearSeatDisplay(int s) {
  TableWindow& form = Form();
  if (form.OK.Exists(s)) form.OK[s].SetVisible(false);
  if (form.Tou.Exists(s)) form.Tou[s].SetPicture(nullptr);
  if (form.Nid.Exists(s)) form.Nid[s].SetCaption("");
  if (form.Cash.Exists(s)) form.Cash[s].SetCaption("");
  if (form.Level.Exists(s)) form.Level[s].SetCaption("");
}

void ClearSeatRecords(int s) {
  SeatRecord[s].name.clear();
  PlayerInfoRec& p = PlayerInfo[s];
  p.Nickname.clear();
  p.FaceCode.clear();
  p.Locality.clear();
  p.LevelTitle.clear();
  p.Sex = 0;
  p.Points = 0;
  p.Credit = 0;
  p.Coins = 0;
  p.LoginCount = 0;
  p.DropCount = 0;
  p.Wins = 0;
  p.Losses = 0;
}

void HandlePlayerLeft(InfoRecord&) {
  TableWindow& form = Form();
  HideSeatShuffle(form, true);

  int first = Msg[kNameAt];
  if (Msg[kNameShiftAt] == 1) {
    if (first == 0) plat::RaiseInvalidCall("a name byte below 0");
    first -= 1;
  }
  // The name ends at its first zero, the corrected first byte included.
  const std::string name =
      first == 0 ? "" : plat::ToUtf8(static_cast<char32_t>(first)) + NarrowFieldText(&Msg[kNameAt + 1], kNameWidth - 1);

  // An empty name is nobody's, also while the own record is still empty.
  if (!name.empty() && name == SeatRecord[0].name) plat::EndProcess();

  for (int v = 1; v <= 3; ++v)
    if (!name.empty() && SeatRecord[v].name == name) EmptySeat(form, v);

  if (PluginRuns() && HandStarted && PropReinitDue) {
    PropReinitDue = 0;
    for (int v = 1; v <= 3; ++v) {
      PropRecState(2, false, v);
      form.Tou[v].SetVisible(true);
    }
    PropAinit();
  }

  // Every player-left frame arms the flag again, so each one restarts the
  // countdown unless a seat shuffle consumed the flag in between.
  if (ShuffleArmed) {
    ShuffleArmed = 0;
    AwaitStartPress();
    InGame = 0;
    NextHandPrepared = 0;
    if (WatchMode == 0) StartLeaveCountdown(form);
  }
  ShuffleArmed = -1;

  if (!form.TimerKeepAlive.Enabled()) form.TimerKeepAlive.SetEnabled(true);  // waiting for a full table again

  if (WatchMode != 0) {
    plat::MsgBox("有用户退出，旁观结束！", plat::kMbOk, kAppTitle);
    plat::EndProcess();
  }
}

void HandlePlayerReady(InfoRecord&) {
  TableWindow& form = Form();
  const std::string name = NameAt(kNameAt);
  if (Msg[kReadyAt] == 1)
    for (int v = 0; v <= 3; ++v)
      if (!form.Nid[v].Caption().empty() && SeatRecord[v].name == name) {
        form.OK[v].SetVisible(true);
        form.OK[v].ZOrder(0);
      }
  if (HandStarted > 0 && form.OK[1].Visible() && form.OK[2].Visible() && form.OK[3].Visible()) {
    LoadGifResource(form.AnNiu[kStartButton], ButtonGifIds[kContinuePictures]);
    AnNiuPressed[kStartButton] = -1;
    PrepareNextHandIfClosed();
  }
}

void HandleOwnCoins(InfoRecord&) { AddCoins(0, CoinChange()); }

void HandlePlayerCoins(InfoRecord&) {
  // The name as the player-information frame stored it: its bytes one by
  // one, so a GBK name matches byte for byte.
  std::string raw;
  for (int i = kCoinNameAt; i <= kCoinNameLast; ++i) {
    const uint8_t b = Msg[i];
    if (b == 0) break;
    raw += static_cast<char>(b);
    if (b >= 0x80 && i < kCoinNameLast) raw += static_cast<char>(Msg[++i]);
  }
  const std::string name = NarrowFieldText(reinterpret_cast<const uint8_t*>(raw.data()), static_cast<int>(raw.size()));
  if (name.empty()) return;
  const double change = CoinChange();
  // Only a seated player: a departed one keeps its login name in PlayerInfo.
  for (int v = 1; v <= 3; ++v)
    if (!SeatRecord[v].name.empty() && SeatRecord[v].name == name) {
      AddCoins(v, change);
      return;
    }
}

}  // namespace mj
