#include "connection/table_status_msg.h"

#include <cstdio>
#include <string>

#include "connection/dispatcher.h"
#include "connection/exit_notice.h"
#include "connection/lobby_link.h"
#include "connection/player_info_msg.h"
#include "connection/players_leaving_msg.h"
#include "data/connection_state.h"
#include "data/hand_state.h"
#include "data/login_state.h"
#include "data/player_info.h"
#include "data/prop_state.h"
#include "data/scheduler_channels.h"
#include "data/seat_record.h"
#include "data/seating_state.h"
#include "data/startup_state.h"
#include "data/wealth_state.h"
#include "platform/msgbox.h"
#include "platform/process.h"
#include "platform/text.h"
#include "settlement/prop_plugin.h"
#include "settlement/record_boards.h"
#include "table/general_helpers.h"
#include "table/table_geometry.h"
#include "table/table_model.h"
#include "window/main_form.h"
#include "window/start_button.h"
#include "window/system_lines.h"

namespace mj {

namespace {

enum : int { kStatusShuffle = 0, kStatusPlayerLeft = 1, kStatusDealer = 2 };  // any other: coins out

constexpr int kKindValue = 3;
constexpr int kShowNowValue = 2;       // shuffle: 1 = show the shuffle display now
constexpr int kShuffleFollowsAt = 11;  // shuffle: 1 = a seat shuffle follows the next continue
constexpr int kWealthAt = 16;          // shuffle: 32-bit little-endian
constexpr int kNoticeMaskAt = 11;      // coins out: chooses the own notice
constexpr int kAllSeats = 15;

// The lowest byte comes first, so the loop runs down from the highest. The sum is unsigned because
// a top byte of 128 or more would overflow a signed one: 44, 1, 0, 0 gives 300, and four bytes of
// 255 give -1.
int32_t Signed32(int first) {
  uint32_t v = 0;
  for (int i = first + 3; i >= first; --i) v = v * 256u + Msg[i];
  return static_cast<int32_t>(v);
}

// The font is changed in a local copy, so the new size reaches the label only through SetFont; the
// other font settings are kept.
void SetFontSize(plat::Label& label, double points) {
  plat::Font font = label.Font();
  font.points = points;
  label.SetFont(font);
}

void ShowWealthSign(TableWindow& form, bool on) {
  form.Imgwealth.SetVisible(on);
  form.lbwealth.SetVisible(on);
}

// The plug-in shuts down after a leave, at once or, while it runs the end of
// the hand, after the hand's totals.
void PluginAfterLeave() {
  if (PostHandMode == 1)
    PropExitAfterHand = -1;
  else if (PluginRuns())
    ExitPropPlugin(0);
}

void WatchModeEnds() {
  if (WatchMode == 0) return;
  plat::MsgBox("有用户退出，旁观结束！", plat::kMbOk, kAppTitle);
  plat::EndProcess();
}

// The order matters: the digits are placed from the clock's new position, the caption and browser
// from the shuffle picture's. ShufflePending is set even when the display does not start now.
void PlaceShuffleDisplay(TableWindow& form) {
  form.Time_Img.SetLeft(form.Imgwealth.Left());
  form.Time_Img.SetTop(form.Host.Top() + form.Host.Height() + SY(10));
  form.Number.SetLeft(form.Time_Img.Left() + SX(48));
  form.Number.SetTop(form.Time_Img.Top() + SY(5));
  form.ImgShuffle.Move(SX(136), SY(520));
  form.LblShuffle.Move(form.ImgShuffle.Left(), form.ImgShuffle.Top() + SY(6));
  ShufflePending = -1;
  form.WebBrowser2.Move(form.ImgShuffle.Left(), form.ImgShuffle.Top() + form.ImgShuffle.Height(),
                        form.ImgShuffle.Width(), form.ImgShuffle.Height() * 2);
}

void ShowWealthMultiple(TableWindow& form) {
  // With a multiple of 0 the sign is hidden and the frame's number is not read; otherwise that
  // number replaces the old one.
  if (WealthMultiple == 0) {
    ShowWealthSign(form, false);
    return;
  }
  WealthMultiple = Signed32(kWealthAt);
  form.lbwealth.SetCaption(plat::NumberText(static_cast<long long>(WealthMultiple)));
  const bool big = WealthMultiple >= 100;
  const bool small = ScaleX < 1;
  SetFontSize(form.lbwealth, big ? 13 : 18);
  // From 100 up the smaller font sits a little further left and lower. The extra shift for a small
  // window is not scaled: at ScaleX 0.5 a value of 100 gets 28 - 2 + 10 = 36.
  double left = big ? SX(56) - SX(4) : SX(56);
  const double top = big ? SY(616) + SY(3) : SY(616);
  if (small) left += big ? 10 : 8;
  form.lbwealth.Move(left, top);
  ShowWealthSign(form, true);
}

void Shuffle(InfoRecord& in) {
  TableWindow& form = Form();
  // A multiplier of 2^31 or more does not fit the table's 32-bit value: the
  // frame is refused whole, with a line on standard error.
  if (WealthMultiple != 0 && Msg[kWealthAt + 3] >= 0x80) {
    std::fprintf(stderr, "table status: a wealth multiplier of %u is refused; the frame is dropped\n",
                 static_cast<unsigned>(static_cast<uint32_t>(Signed32(kWealthAt))));
    return;
  }
  if (ShuffleArmed) {
    ShuffleArmed = 0;
    InGame = 0;
    if (WatchMode == 0) {
      if (Msg[kShuffleFollowsAt] == 1) ShuffleAllowed = -1;
      PlaceShuffleDisplay(form);
      if (in.value[kShowNowValue] == 1) ShowSeatShuffle(form);
    }
  }
  ShowWealthMultiple(form);
}

void PlayerLeft(InfoRecord& in) {
  TableWindow& form = Form();
  const int mask = in.seatBit;
  if (mask == kAllSeats) return;
  const int left = RelativeSeat(static_cast<uint8_t>(kAllSeats - mask));
  ContinueCountdownOn = 0;
  InGame = 0;
  if (left == 0) {  // the own player was removed from the table
    if (PluginRuns()) ExitPropPlugin(0);
    form.Winsock1.Close();
    plat::EndProcess();
  }
  NextHandPrepared = 0;
  MustLeave = -1;  // the start button now leaves the table
  EnableHandButtons();
  ShowExitNotice("有玩家退出了游戏！游戏结束！");
  // A player-left frame may have emptied the seat already: it is not counted
  // twice, and its line, which names the player, stays.
  if (!SeatRecord[left].name.empty()) {
    OtherPlayerCount -= 1;
    ClearSeatDisplay(left);
    ShowSystemLine(PlayerInfo[left].Nickname + "退出了游戏！ " + LocalClockText());
    ClearSeatRecords(left);
  }
  // The game record board is made visible in every case; in boss mode it is
  // neither brought forward nor waited for.
  ShowHero();
  if (!BossMode) {
    Hero().Raise();
    SleepSeconds(2);
  }
  PluginAfterLeave();
  WatchModeEnds();
}

void Dealer(InfoRecord& in) {
  TableWindow& form = Form();
  const uint8_t dealer = in.seatBit;
  form.Zhuang.SetCaption(plat::Mid(kDealerWinds, BitIndex(dealer) + 1, 1));
  for (int s = 0; s <= 3; ++s)
    if (SeatRecord[s].SeatCode == dealer) {
      SeatRecord[s].Dealer = -1;
      break;
    }
  if (form.WindowState() != plat::kWindowNormal) {
    form.SetWindowState(plat::kWindowNormal);
    MinimizeLobbyWindow();
    form.Show();
  }
  // Opaque to the client: kept bit for bit for the reconnect frame.
  uint32_t id = 0;
  for (int i = kResumeIdAt + 3; i >= kResumeIdAt; --i) id = id << 8 | Msg[i];
  ResumeId = id;
  HideSeatShuffle(form, false);
  ShuffleArmed = -1;
}

}  // namespace

// The last separator is cut by its byte length, as it is longer than one char. With own code 1, a
// mask of 5 gives "玩家", the nickname of code 4, "，", the own name and the reason. A mask of 1 has
// no "玩家", and 0 gives the reason alone.
std::string CoinsOutLine(int out) {
  std::string list;
  for (int i = 0; i <= 3; ++i) {
    const int b = PowerOfTwo(i);
    if ((out & b) != 0 && b != SeatRecord[0].SeatCode)
      list += PlayerInfo[RelativeSeat(static_cast<uint8_t>(b))].Nickname + "，";
  }
  if (!list.empty()) list = "玩家" + list.substr(0, list.size() - std::string("，").size());
  if ((out & SeatRecord[0].SeatCode) != 0) list += (list.empty() ? "" : "，") + SeatRecord[0].name;
  return list + "金币不够，退出游戏！";
}

namespace {

void OwnCoinsOut(TableWindow& form) {
  MustLeave = -1;  // the start button now leaves the table
  EnableHandButtons();
  ShowExitNotice((Msg[kNoticeMaskAt] & SeatRecord[0].SeatCode) != 0 ? "您的金币不够，请更换房间或充值后继续游戏！"
                                                                    : "您的金币不够，请领取低保或充值后继续游戏！");
  PluginAfterLeave();

  ConnectOn = 0;
  g_bCanRecon = 0;
  WatchdogOn = 0;
  form.TimerBong.SetEnabled(false);
  form.Winsock1.Close();
  ContinueCountdownOn = 0;

  for (int i = 1; i <= 3; ++i) {
    NextHandPrepared = 0;
    OtherPlayerCount -= 1;
    ClearSeatDisplay(i);
    ShowSystemLine({});
    ClearSeatRecords(i);
    if (PluginRuns()) PropClearUser(i);
    if (WealthMultiple != 0) {
      SeatWealth[i] = 0;
      const int32_t shown = MinPositiveWealth();
      form.lbwealth.SetCaption(plat::NumberText(static_cast<long long>(shown)));
      const bool big = shown >= 100;
      SetFontSize(form.lbwealth, ScaleX < 1 ? (big ? 11 : 15) : (big ? 12 : 16));
      ShowWealthSign(form, true);
    } else {
      ShowWealthSign(form, false);
    }
  }
  if (form.TimerKeepAlive.Enabled()) form.TimerKeepAlive.SetEnabled(false);
}

void CoinsOut(InfoRecord& in) {
  TableWindow& form = Form();
  ContinueCountdownOn = 0;
  InGame = 0;
  HideSeatShuffle(form, false);
  ShufflePending = 0;

  const int out = kAllSeats - in.seatBit;
  ShowSystemLine(CoinsOutLine(out));
  if (form.WindowState() != plat::kWindowMinimized) ShowScoreBoard();
  if ((out & SeatRecord[0].SeatCode) != 0) OwnCoinsOut(form);

  // Again after the own coins-out: its plug-in shutdown may run handlers,
  // and the hand is over whatever they set.
  ContinueCountdownOn = 0;
  InGame = 0;
  NextHandPrepared = 0;
  WatchModeEnds();
}

}  // namespace

void HandleTableStatus(InfoRecord& in) {
  switch (static_cast<int>(in.value[kKindValue])) {
    case kStatusShuffle: Shuffle(in); break;
    case kStatusPlayerLeft: PlayerLeft(in); break;
    case kStatusDealer: Dealer(in); break;
    default: CoinsOut(in); break;
  }
}

}  // namespace mj
