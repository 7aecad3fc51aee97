/*
 * Carries the start/continue button from waiting to the ready request, and keeps the hover
 * pictures and the seat-shuffle overlay. AwaitStartPress clears the pressed flag and enables the
 * buttons; the press sets the flag and goes on to ContinueToNextHand, which clears the table if
 * needed, queues the request and may start the shuffle. AnNiuHover records which buttons show
 * their hover picture.
 */
#include "window/start_button.h"

#include "connection/leave_table.h"
#include "connection/lobby_link.h"
#include "data/hand_state.h"
#include "data/message_codes.h"
#include "data/picture_tables.h"
#include "data/scheduler_channels.h"
#include "data/seat_record.h"
#include "data/seating_state.h"
#include "data/send_queue.h"
#include "data/startup_state.h"
#include "platform/process.h"
#include "table/picture_resources.h"
#include "table/table_geometry.h"
#include "table/table_model.h"
#include "window/main_form.h"
#include "window/table_input.h"
#include "window/table_layout.h"

namespace mj {

namespace {

constexpr int kShuffleCaptionMs = 300;

}  // namespace

// Buttons other than 2 have one pair each: button 1 gives entry 2, button 3 gives 8. The jump
// skips entries 4 to 7, room for button 2's two pairs.
int ButtonPictureEntry(int k) {
  if (k == kStartButton) return HandNumber < 1 && FirstStart ? kStartPictures : kContinuePictures;
  return k < kStartButton ? 2 * k : 2 * k + 2;
}

void AnNiu_MouseMove(int index) {
  if (index < 0 || index > kLastFunctionButton || AnNiuHover[index]) return;
  AnNiuHover[index] = true;
  LoadGifResource(MainForm->AnNiu[index], ButtonGifIds[ButtonPictureEntry(index) + 1]);
}

void RestoreButtonPictures() {
  for (int k = 0; k <= kLastFunctionButton; ++k) {
    if (!AnNiuHover[k]) continue;
    AnNiuHover[k] = false;
    // The entry is worked out now, not when the hover began, so a start button pressed meanwhile
    // comes back with its continue picture.
    if (MainForm->AnNiu.Exists(k)) LoadGifResource(MainForm->AnNiu[k], ButtonGifIds[ButtonPictureEntry(k)]);
  }
}

void SendReadyRequest() {
  InfoRecord ready;
  ready.code = MSG_TABLE_STATUS;
  ready.seatBit = SeatRecord[0].SeatCode;
  ready.value[3] = 1;
  SendInfo(ready);
}

void ShowSeatShuffle(TableWindow& form) {
  form.ImgShuffle.SetVisible(true);
  form.ImgShuffle.ZOrder(0);
  form.LblShuffle.SetVisible(true);
  form.LblShuffle.ZOrder(0);
  form.TimerShuffle.SetInterval(kShuffleCaptionMs);
  form.TimerShuffle.SetEnabled(true);
  // Caption and ShuffleTextIndex must start at the same entry, since the index tells which text is
  // showing.
  form.LblShuffle.SetCaption(ShuffleText[0]);
  ShuffleTextIndex = 0;
  ShuffleRunning = -1;
  form.WebBrowser2.Navigate(AdPageUrl);
  form.WebBrowser2.SetVisible(true);
  form.WebBrowser2.ZOrder(0);
}

void HideSeatShuffle(TableWindow& form, bool dropPending) {
  form.TimerShuffle.SetEnabled(false);
  form.LblShuffle.SetVisible(false);
  form.ImgShuffle.SetVisible(false);
  form.WebBrowser2.SetVisible(false);
  // Without dropPending the announcement survives, and a later ContinueToNextHand can still start
  // that shuffle.
  if (dropPending) ShufflePending = 0;
  ShuffleRunning = 0;
}

void StartSeatShuffle(TableWindow& form) {
  for (int s = 0; s <= 3; ++s) SeatRecord[s].SeatCode = 0;
  ShowSeatShuffle(form);
  ShufflePending = 0;
}

void StartContinue_Click() {
  TableWindow& form = *MainForm;
  // Tested before the pressed flag, so leaving works even after a press that already sent the
  // ready request.
  if (MustLeave) {
    EmptyLeftTable();
    if (!LobbyWindowExists()) plat::EndProcess();
    ShowLobbyWindow();
    return;
  }
  // One press counts until AwaitStartPress clears the flag; a second click would queue another
  // ready request.
  if (AnNiuPressed[kStartButton]) return;
  FirstStart = 0;
  LoadGifResource(form.AnNiu[kStartButton], ButtonGifIds[kContinuePictures]);
  form.OK[0].SetVisible(true);
  form.OK[0].ZOrder(0);
  ContinueCountdownOn = 0;
  form.Time_Img.SetVisible(false);
  form.Number.SetVisible(false);
  AnNiuPressed[kStartButton] = -1;
  ContinueToNextHand(form);
}

void ContinueToNextHand(TableWindow& form) {
  if (!NextHandPrepared) {
    ResetTileView();
    ClearTable();
    ResetTableState();
    NextHandPrepared = -1;
  }
  SendReadyRequest();
  // Must follow the ready request, which carries seat 0's SeatCode: StartSeatShuffle sets all four
  // codes to 0. A shuffle that is pending but not allowed stays pending.
  if (ShufflePending && ShuffleAllowed) StartSeatShuffle(form);
}

void EnableHandButtons() {
  if (!MainForm) return;
  TableWindow& form = *MainForm;
  for (int k = 0; k <= kStartButton; ++k) {
    if (!form.AnNiu.Exists(k)) continue;
    form.AnNiu[k].SetEnabled(true);
    // The normal picture is loaded next, so the flag must agree; left set, it would keep
    // AnNiu_MouseMove from loading the hover picture.
    AnNiuHover[k] = false;
    LoadGifResource(form.AnNiu[k], ButtonGifIds[ButtonPictureEntry(k)]);
  }
}

void AwaitStartPress() {
  AnNiuPressed[kStartButton] = 0;
  EnableHandButtons();
}

void WireFunctionButtons(TableWindow& form) {
  for (int k = 0; k <= kLastFunctionButton; ++k) {
    if (!form.AnNiu.Exists(k)) continue;
    form.AnNiu[k].MouseMove = [](int index, const plat::MouseArgs&) { AnNiu_MouseMove(index); };
  }
  // Wired here because WireTableInput skips this button; it is used without an Exists test, so the
  // window must already have it.
  form.AnNiu[kStartButton].Click = [](int) { AnNiu_Click(kStartButton); };
}

}  // namespace mj
