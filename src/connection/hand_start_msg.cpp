#include "connection/hand_start_msg.h"

#include <cstdio>

#include "connection/dispatcher.h"
#include "connection/lobby_link.h"
#include "connection/player_info_msg.h"
#include "data/hand_start_state.h"
#include "data/hand_state.h"
#include "data/scheduler_channels.h"
#include "data/seat_record.h"
#include "data/seating_state.h"
#include "data/send_queue.h"
#include "data/startup_state.h"
#include "data/table_geometry_state.h"
#include "data/wealth_state.h"
#include "platform/msgbox.h"
#include "platform/process.h"
#include "platform/text.h"
#include "settlement/record_boards.h"
#include "table/hand_setup.h"
#include "table/picture_resources.h"
#include "table/table_geometry.h"
#include "table/table_model.h"
#include "table/wall_layout.h"
#include "window/main_form.h"
#include "window/quit_dialog.h"
#include "window/table_layout.h"

namespace mj {

namespace {

constexpr int kDoublingAt = 16;  // the dice doubling (0: off)

void SendHeldFrame(MessageFrame& frame, int arm) {
  if (frame[kCodeAt] > 0 && arm == 0) {
    frame[kSeatAt] = SeatRecord[0].SeatCode;
    SendRawMessage(frame);
    frame[kCodeAt] = 0;
  }
}

// What the hand start sees of the table before it waits: the waits run any
// handler, and a leave or a connect order meanwhile ends this table.
struct TableSession {
  int loginSent = LoginSent;
  bool Left() const { return InGame != -1 || (loginSent == 0 && LoginSent != 0); }
};

// The hand start stops on a table that was left while it waited; the walls it
// has built come off again, as the leave's own clearing expects, and no hand is
// being played (a connect order leaves the flags to this).
void DropHandStart() {
  InGame = 0;
  HandStarted = 0;
  ResetTileView();
  ClearTable();
}

}  // namespace

WallCursors ComputeWallCursors(int r, int d0, int d1, int d2, int d3) {
  const plat::Int16 side = (r + 13 - d0 - d1) % 4;
  const plat::Int16 head = ((side * 17 + d0 + d1 + d2 + d3) * 2) % kWallTiles;
  const plat::Int16 tail = (head + kWallTiles - 2) % kWallTiles;
  const plat::Int16 markA = (head + kWallTiles - 1) % kWallTiles;
  const plat::Int16 markB = (markA + kWallTiles - 11) % kWallTiles;
  return {head, tail, markA, markB};
}

void HandleHandHeader(InfoRecord& in) {
  TableWindow& form = *MainForm;
  // The spectator's wall break counts back from the first value: above 13 it
  // names no side of the wall, and the seating sets no wall cursors from it.
  // The dealer and the wild tile still hold.
  if (WatchMode == -1 && in.value[0] > kLastWatchWallDice)
    std::fprintf(stderr, "watch: hand header with dice %d: no wall cursors from it\n", static_cast<int>(in.value[0]));
  for (int i = 0; i <= kStartButton; ++i) AnNiuPressed[i] = -1;
  PrepareNextHand();
  for (int i = 0; i <= kStartButton; ++i) form.AnNiu[i].SetEnabled(false);
  for (int i = 0; i <= kStartButton; ++i) LoadGifResource(form.AnNiu[i], ButtonGifIds[2 * i + 1]);
  const uint8_t dealer = in.seatBit & 15;
  form.Zhuang.SetCaption(plat::Mid(kDealerWinds, BitIndex(dealer) + 1, 1));
  form.Host.SetVisible(true);
  form.Zhuang.SetVisible(true);
  form.Zhuang.ZOrder(0);
  WatchDealerSeat = dealer;
  WildTile = in.value[2];
  WatchDice[0] = in.value[0];
  WatchDice[1] = in.value[1];
}

void HandleHandStart(InfoRecord& in) {
  TableWindow& form = *MainForm;
  // Everything needed of the frame, before the shows wait.
  const uint8_t dealer = in.seatBit & 15;
  const uint8_t doubling = Msg[kDoublingAt];

  SendHeldFrame(HeldPropFrame, HoldPropArm);
  SendHeldFrame(HeldPropFrame2, HoldPropArm2);
  HoldPropArm = 0;
  HoldCode21 = 0;
  HandStarted = 1;
  ShuffleAllowed = 0;
  PropReinitDue = -1;
  if (ExitForm* dialog = frmExitIfLoaded(); dialog && dialog->Visible()) CloseQuitDialog();
  // The boards stand above the table window and would cover the new hand; the
  // next hand's end shows the sheet again and their buttons bring them back.
  HideRecordBoards();
  MustLeave = 0;
  if (WatchMode == -1) {
    // The spectator's hand starts here, after its header: the wild tile the
    // header named stays.
    const int16_t wild = WildTile;
    PrepareNextHand();
    WildTile = wild;
  }
  NotifyLobby(GAME_HAND_START);  // nothing is sent when the lobby is gone
  InGame = -1;
  for (int i = 0; i <= 3; ++i) form.OK[i].SetVisible(false);
  HandNumber += 1;

  const TableSession session;
  ClearTable();
  ShowWallShuffle();
  if (session.Left()) return DropHandStart();

  bool found = false;
  for (int r = 0; r <= 3; ++r) {
    if (SeatRecord[r].SeatCode != dealer) continue;
    found = true;
    SeatRecord[r].Dealer = -1;
    plat::FixedArray<plat::Int16, 0, 3> dice;
    for (int i = 0; i <= 3; ++i) dice[i] = in.value[i];
    ThrowDice(dice);
    for (int i = 0; i <= 3; ++i) in.value[i] = dice[i];
    if (session.Left()) return DropHandStart();
    const WallCursors c = ComputeWallCursors(r, dice[0], dice[1], dice[2], dice[3]);
    WallHead = c.head;
    WallTail = c.tail;
    WallTailMarkA = c.markA;
    WallTailMarkB = c.markB;
    break;
  }
  RelayWallTail(WallTailMarkA, WallTailMarkB, true);

  DiceDoubling = doubling;
  if (doubling != 0) {
    for (int i = 0; i <= 2; ++i) form.lbfont[i].SetVisible(false);
    form.lblDifen.SetCaption(plat::NumberText(static_cast<long long>(in.value[2] + in.value[3])));
    form.lblDifen.SetVisible(true);
    form.imgBeishu.SetVisible(true);
    LoadGifResource(form.imgsezi[0], SmallDiceGifIds[in.value[2] - 1]);
    LoadGifResource(form.imgsezi[1], SmallDiceGifIds[in.value[3] - 1]);
    form.imgsezi[0].SetVisible(true);
    form.imgsezi[1].SetVisible(true);
  } else {
    form.lblDifen.SetVisible(false);
    form.imgBeishu.SetVisible(false);
    form.imgsezi[0].SetVisible(false);
    form.imgsezi[1].SetVisible(false);
    for (int i = 0; i <= 2; ++i) {
      form.lbfont[i].SetVisible(false);
      form.lbfont[i].ZOrder(0);
    }
  }

  const bool wealth = WealthMultiple != 0;
  if (wealth) WealthCaption = form.lbwealth.Caption();
  form.Imgwealth.SetVisible(wealth);
  form.lbwealth.SetVisible(wealth);

  if (!found) {
    plat::MsgBox("有玩家退出，游戏结束！", plat::kMbOk, kAppTitle);
    RestoreLobbyWindow();
    plat::EndProcess();
  }

  form.ZhiNan.SetVisible(true);
  form.Host.SetVisible(true);
  form.Zhuang.SetVisible(true);
  form.Zhuang.ZOrder(0);
  for (int i = 0; i <= 4; ++i) {
    form.Operation[i].SetVisible(false);
    form.Operation[i].SetEnabled(false);
    LoadGifResource(form.Operation[i], ClaimButtonGifIds[3 * i]);
  }
}

}  // namespace mj
