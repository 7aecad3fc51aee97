/*
 * Answers a claim prompt from the buttons and choice pictures. Operation_Click takes the press,
 * closes the prompt and either sends the answer at once (peng, hu, pass) or offers choices that
 * Chi_Click or Gang_Click completes. ReplyState guards the sequence: above 0 it blocks further
 * button presses, and at 3 the choice pictures are dead too. The reply countdown is stopped on the
 * way so that it cannot answer a second time.
 */
#include "window/claim_input.h"

#include "data/claim_state.h"
#include "data/message_codes.h"
#include "data/picture_tables.h"
#include "data/player_info.h"
#include "data/scheduler_channels.h"
#include "data/seat_record.h"
#include "data/tile_flow_state.h"
#include "table/auto_play.h"
#include "table/claim_requests.h"
#include "table/hand_sort.h"
#include "table/picture_resources.h"
#include "table/table_geometry.h"
#include "table/tile_flow.h"
#include "window/main_form.h"
#include "window/sound_engine.h"

namespace mj {

namespace {

// These numbers index Operation and OperationState alike, and times three the button pictures.
constexpr int kChiButton = 0, kPengButton = 1, kGangButton = 2, kHuButton = 3, kPassButton = 4;

void HideButtons(TableWindow& f, std::initializer_list<int> buttons) {
  for (int i : buttons) f.Operation[i].SetVisible(false);
}

// Each button has three entries in the picture table and the first is used here: entry 6 for gang.
// The button is disabled but stays visible unless hidden separately.
void CloseButton(TableWindow& f, int i) {
  LoadGifResource(f.Operation[i], ClaimButtonGifIds[3 * i]);
  f.Operation[i].SetEnabled(false);
}

void OwnVoice(const char* suffix) { PlayVoice(PlayerInfo[0], suffix); }

// A hand about to discard holds 14, 11, 8, 5 or 2 concealed tiles, one more than while waiting: 14
// - 2 = 12 divides by three, 13 - 2 = 11 does not.
bool AtOwnTurn() { return (SeatRecord[0].ConcealedCount - 2) % 3 == 0; }

}  // namespace

void Operation_Click(int index) {
  if (ServerLinkUp == 0 || OperationState[index] < 2 || ReplyState > 0) return;
  TableWindow& f = *MainForm;
  // Set before anything is sent or shown, so a second press finds the prompt taken.
  ReplyState = 2;
  OperationState.Fill(0);
  CloseButton(f, index);
  // Pass is left out, as its branch decides whether the clock stops.
  if (index < kPassButton) StopReplyCountdown(f);
  SetHandSize(0);
  TimeoutCount = 0;

  switch (index) {
    case kChiButton:
      MyTurn = 0;
      // The chi button stays in view while the choices are open; Chi_Click hides it.
      HideButtons(f, {kPengButton, kGangButton, kHuButton, kPassButton});
      OwnVoice(kVoiceChi);
      OfferChiChoices(LastTile);
      break;
    case kPengButton:
      MyTurn = 0;
      HideButtons(f, {kChiButton, kPengButton, kGangButton, kHuButton, kPassButton});
      OwnVoice(kVoicePeng);
      SendPeng(LastTile);
      break;
    case kGangButton:
      MyTurn = 0;
      HideButtons(f, {kChiButton, kPengButton, kHuButton, kPassButton});
      // Four equal tiles side by side before the options are looked for.
      if (OperationFlags & OP_AN_GANG) SortHandTiles(0, SeatRecord[0].ConcealedCount);
      OfferGangChoices();
      break;
    case kHuButton:
      MyTurn = 0;
      SendHu();
      OwnVoice(kVoiceHu);
      HideButtons(f, {kChiButton, kPengButton, kGangButton, kHuButton, kPassButton});
      break;
    default:
      HideButtons(f, {kChiButton, kPengButton, kGangButton, kHuButton, kPassButton});
      // On another seat's discard the pass ends the turn; on the own turn the
      // clock runs on, as a discard is still due.
      if (!AtOwnTurn()) {
        StopReplyCountdown(f);
        ReplyCountdownTicks = 0;
      }
      // ReplySent lets one pass through for a prompt.
      if (ReplySent == 0) {
        QueuePassRequest();
        ReplySent = -1;
      }
      break;
  }
  for (int i = 0; i <= 4; ++i) CloseButton(f, i);
  ReplyState = 1;
}

void Chi_Click(int index) {
  if (ReplyState == 3) return;  // the timed-out turn was played already
  TableWindow& f = *MainForm;
  // Two pictures make one choice: pictures 4 and 5 both give k = 2, whose slots 4 and 5 are copied
  // to the front of the list.
  const int k = index / 2;
  ChiChoiceSlots[0] = ChiChoiceSlots[2 * k];
  ChiChoiceSlots[1] = ChiChoiceSlots[2 * k + 1];
  SendChi(ChiChoiceSlots[0], ChiChoiceSlots[1]);
  StopReplyCountdown(f);  // the clock must not pass on top of the request
  HideClaimChoices(f);
  f.Operation[kChiButton].SetVisible(false);
}

void Gang_Click(int index) {
  if (ReplyState == 3) return;
  TableWindow& f = *MainForm;
  HideClaimChoices(f);
  HideButtons(f, {kChiButton, kPengButton, kGangButton, kHuButton, kPassButton});
  const int s = GangChoiceSlots[index];
  // The count tells the kinds apart when several are on offer: 1 for a tile added to a peng, 4 for
  // a concealed gang, 3 for a claimed discard. Concealed is tried before claimed, since four tiles
  // would satisfy both.
  const int count = CountOwnTile(SeatRecord[0].Slot[s].tile);
  bool sent = false;
  if (OperationFlags & OP_HUITOU_GANG) {
    OwnVoice(kVoiceGang);
    if (count == 1) {
      GangChoiceSlots[0] = s;
      SendHuiTouGang(s);
      sent = true;
    }
  }
  if (!sent && (OperationFlags & OP_AN_GANG) && count >= 4) {
    OwnVoice(kVoiceConcealedGang);
    GangChoiceSlots[0] = s;
    SendAnGang(s);
    sent = true;
  }
  if (!sent && (OperationFlags & OP_MING_GANG) && count >= 3) {
    OwnVoice(kVoiceGang);
    GangChoiceSlots[0] = s;
    SendMingGang(s);
    sent = true;
  }
  if (sent) StopReplyCountdown(f);  // the clock must not pass on top of the request
}

void WireClaimInput(TableWindow& f) {
  // UBound is the highest index itself, and numbers without a control are skipped.
  for (long long i = 0; i <= f.Operation.UBound(); ++i)
    if (f.Operation.Exists(i)) f.Operation[i].Click = [](int index) { Operation_Click(index); };
  for (long long i = 0; i <= f.Chi.UBound(); ++i)
    if (f.Chi.Exists(i)) f.Chi[i].Click = [](int index) { Chi_Click(index); };
  for (long long i = 0; i <= f.Gang.UBound(); ++i)
    if (f.Gang.Exists(i)) f.Gang[i].Click = [](int index) { Gang_Click(index); };
}

}  // namespace mj
