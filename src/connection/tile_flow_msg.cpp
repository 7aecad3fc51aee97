#include "connection/tile_flow_msg.h"

#include "data/gang_records.h"
#include "data/hand_state.h"
#include "data/picture_tables.h"
#include "data/prop_state.h"
#include "data/scheduler_channels.h"
#include "data/seat_record.h"
#include "data/startup_state.h"
#include "data/table_geometry_state.h"
#include "data/tile_flow_state.h"
#include "platform/errors.h"
#include "platform/text.h"
#include "settlement/prop_show.h"
#include "table/claim_requests.h"
#include "table/hand_reveal.h"
#include "table/operation_broadcast.h"
#include "table/picture_resources.h"
#include "table/table_model.h"
#include "table/tile_flow.h"
#include "watch/watch_tile_flow.h"
#include "window/main_form.h"
#include "window/sound_engine.h"

namespace mj {

namespace {

constexpr int kReplyTimeAt = 100;
constexpr int kInGangKindAt = 16;
constexpr int kInGangSeatAt = 17;
constexpr int kExtraTilesAt = 16;
constexpr int kShortestOwnReply = 2;
constexpr int kDefaultOwnReply = 8;
const plat::Color kGreen{0, 255, 0};

// Claim buttons: 0 chi, 1 peng, 2 gang, 3 hu, 4 pass.
enum : int { kChiButton = 0, kPengButton = 1, kGangButton = 2, kHuButton = 3, kPassButton = 4 };

// One flag bit of a prompt, the button it enables and the entry of ClaimButtonGifIds with its
// picture. The three gang bits share one button.
struct Offer {
  int bit;
  int button;
  int pictureEntry;
};
// Bit 2 has no button.
constexpr Offer kOffers[] = {
    {1, kPassButton, 13}, {4, kChiButton, 1},   {8, kPengButton, 4},  {16, kGangButton, 7},
    {32, kGangButton, 7}, {64, kGangButton, 7}, {128, kHuButton, 10},
};
constexpr int kGangBits = 16 | 32 | 64;

bool InWatchMode() { return WatchMode == -1; }

// Call it after Countdown and the clock's position are set, since the digits are placed from both.
// The digits are raised last to lie over the clock picture.
void ShowCountdownClock(TableWindow& f) {
  f.Number.SetLeft(f.Time_Img.Left() + 48 * ScaleX);
  f.Number.SetTop(f.Time_Img.Top() + 5 * ScaleY);
  f.Number.SetCaption(plat::NumberText(static_cast<long long>(Countdown)));
  f.Number.SetForeColor(kGreen);
  f.Number.SetVisible(true);
  f.Time_Img.SetVisible(true);
  f.Time_Img.ZOrder(0);
  f.Number.ZOrder(0);
  ReplyCountdownOn = -1;
  ReplyCountdownTicks = 0;
}

void OwnPromptArrived(TableWindow& f, const InfoRecord& in) {
  const int flags = in.value[0] & 255;
  ReplySent = 0;
  ReplyState = 0;
  OperationState.Fill(0);
  for (const Offer& o : kOffers) {
    // Flags of 25 (16 + 8 + 1) enable gang, peng and pass. A button without a bit is shown too,
    // but its OperationState stays 0. OperationFlags changes only when a gang is offered.
    if ((flags & o.bit) == 0) continue;
    plat::Image& button = f.Operation[o.button];
    button.SetEnabled(true);
    LoadGifResource(button, ClaimButtonGifIds[o.pictureEntry]);  // a failed load keeps the picture
    OperationState[o.button] = 2;
    if (o.bit & kGangBits) OperationFlags = in.value[0];
  }
  for (int i = 0; i <= 4; ++i) {
    f.Operation[i].SetVisible(true);
    f.Operation[i].ZOrder(0);
  }
  HideClaimChoices(f);  // a late press on the last prompt's choices sends nothing
  // Counts of 2, 5, 8, 11 or 14 mean a tile is to be discarded; at 13 the prompt is a claim chance
  // and MyTurn is left alone.
  if ((SeatRecord[0].ConcealedCount - 2) % 3 == 0) MyTurn = -1;
  const int seconds = Msg[kReplyTimeAt];
  // A time of 0 or 1 becomes 8 seconds, while 2 and more are kept.
  Countdown = BossMode ? 1 : (seconds < kShortestOwnReply ? kDefaultOwnReply : seconds);
  OwnPrompt = -1;
  f.Time_Img.SetLeft(f.Imgwealth.Left());
  f.Time_Img.SetTop(f.Host.Top() + f.Host.Height() + 10 * ScaleY);
  ShowCountdownClock(f);
}

// The time is used as sent, without the own prompt's minimum. For place 0, the seat a spectator
// follows, the clock stays where it was.
void OtherPromptArrived(TableWindow& f, int r) {
  Countdown = Msg[kReplyTimeAt];
  OwnPrompt = 0;
  switch (r) {
    case 1: f.Time_Img.Move(f.Host.Left(), f.Host.Top() + f.Host.Height() + 20 * ScaleY); break;
    case 2: f.Time_Img.Move(f.Tou[2].Left() - 20 * ScaleX, f.Host.Top() - 40 * ScaleY); break;
    case 3: f.Time_Img.Move(890 * ScaleX, 100 * ScaleY); break;
    default: break;
  }
  ShowCountdownClock(f);
}

}  // namespace

void HandleDeal(InfoRecord& in) {
  // Tested before the tiles are drawn, while an empty own hand still marks the start of a deal.
  if (SeatRecord[0].ConcealedCount == 0 && PluginRuns()) ResetPropShow();
  AfterGang = 0;
  PlayEffectSound(kSoundDeal);
  if (InWatchMode())
    DrawTilesAI(in.seatBit, 4, in.value);
  else
    DrawTiles(in.seatBit, 4, in.value);
}

void HandleDiscard(InfoRecord& in) {
  PlayEffectSound(kSoundDiscard);
  if (InWatchMode())
    ShowDiscardAI(in.seatBit, in.value[3], LastTileImage);
  else
    ShowDiscard(in.seatBit, in.value[3]);
}

void HandleDraw(InfoRecord& in) {
  if (InWatchMode())
    DrawTilesAI(in.seatBit, 1, in.value);
  else
    DrawTiles(in.seatBit, 1, in.value);
}

void HandlePrompt(InfoRecord& in) {
  TableWindow& f = Form();
  // A spectator owns no prompt: the followed seat's is another player's, so no
  // claim button comes alive and the timeout sends nothing.
  if (!InWatchMode() && (in.seatBit & 15) == (SeatRecord[0].SeatCode & 15))
    OwnPromptArrived(f, in);
  else
    OtherPromptArrived(f, RelativeSeat(in.seatBit));
}

void HandleOperation(InfoRecord& in) {
  plat::FixedArray<plat::Int16, 0, 2> tiles;
  for (int k = 0; k <= 2; ++k) tiles[k] = in.value[k + 1];
  if (InWatchMode())
    SideShowOperation(in.value[0], in.seatBit, tiles);
  else
    ApplyOperation(in.value[0], in.seatBit, tiles, Msg[kInGangKindAt], Msg[kInGangSeatAt]);
}

void HandleRevealHand(InfoRecord& in) {
  RevealHands(in.seatBit, in.value);
  if (ExtraTileCount != 0) return;
  // The first reveal that names extra tiles: the next two replacement tiles
  // at the wall tail, then the next ones at the wall head.
  // Only the leading run of tiles counts: a 0 ends the list, so no entry
  // shown can hold a 0 that names no tile.
  int count = 0;
  for (int i = 0; i <= 4; ++i) {
    ExtraTiles[i] = Msg[kExtraTilesAt + i];
    if (ExtraTiles[i] != 0 && count == i) ++count;
  }
  ExtraTileCount = count;
  ExtraTileImages[0] = WallTail;
  ExtraTileImages[1] = NextTailImage(WallTail);
  for (int i = 2; i <= count - 1; ++i) ExtraTileImages[i] = (WallHead + i - 2) % kWallTiles;
}

}  // namespace mj
