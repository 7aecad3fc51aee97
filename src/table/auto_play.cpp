/*
 * Plays the player's turn when the reply clock runs out, and builds the pass and discard requests.
 * The prompts are cleared first, then a pass is queued unless ReplySent is set, and a discard
 * follows only when the tile count shows an own turn.
 */
#include "table/auto_play.h"

#include "data/message_codes.h"
#include "data/picture_tables.h"
#include "data/seat_record.h"
#include "data/send_queue.h"
#include "data/startup_state.h"
#include "data/table_geometry_state.h"
#include "data/tile_flow_state.h"
#include "platform/errors.h"
#include "table/claim_requests.h"
#include "table/picture_resources.h"
#include "table/table_geometry.h"
#include "table/table_model.h"
#include "table/tile_flow.h"
#include "window/main_form.h"

namespace mj {

namespace {

using plat::kTwipsPerPixel;
constexpr int kPass = 1;
constexpr int kDiscardMark = 0x4000;

InfoRecord OwnRequest(int code) {
  InfoRecord r;
  r.code = code;
  r.seatBit = SeatRecord[0].SeatCode;
  return r;
}

}  // namespace

void QueuePassRequest() {
  InfoRecord r = OwnRequest(MSG_OPERATION);
  r.value[0] = kPass;
  SendInfo(r);
}

void QueueDiscardRequest(int tile) {
  InfoRecord r = OwnRequest(MSG_DISCARD);
  // The mask drops any bits above the low twelve before the mark is set: 0x2013 becomes 0x4013.
  r.value[3] = (tile & 0xFFF) | kDiscardMark;
  SendInfo(r);
}

void AutoDiscardOnTimeout() {
  TableWindow& f = Form();
  for (int i = 0; i <= 4; ++i) {
    f.Operation[i].SetEnabled(false);
    f.Operation[i].SetVisible(false);
    LoadGifResource(f.Operation[i], ClaimButtonGifIds[3 * i]);
  }
  HideClaimChoices(f);
  if (ReplySent == 0) {
    QueuePassRequest();
    ReplySent = -1;
  }

  // With 14 concealed tiles (14 - 2) % 3 is 0 and a tile is discarded; with 13 it is 2 and the
  // function returns.
  SeatRec& own = SeatRecord[0];
  // A hand of 3k + 1 tiles: the prompt was a claim chance, nothing to discard.
  if ((own.ConcealedCount - 2) % 3 != 0) return;
  MyTurn = 0;
  SetDiscardSize(0);
  const int s = own.FirstConcealed + own.ConcealedCount - 1;
  const int tile = own.Slot[s].tile;
  QueueDiscardRequest(tile);
  LastTileImage = own.Slot[s].image;
  LastDiscardLaid = 0;
  LastDiscardSeat = 0;

  SetTilePicture(LastTileImage, TilePictureIndex(0, SuitBit(tile), Rank(tile)));
  plat::Image& img = f.MJ_Image[LastTileImage];
  const double w = UnitSizeX[0];
  const double h = UnitSizeY[0];
  img.Move((f.Pic1.Width() / kTwipsPerPixel - w) / 2, (f.Pic1.Height() / kTwipsPerPixel - h) / 2, w, h);
  img.ZOrder(1);
  // Comes last because the slot was computed from the old count. Lowering the count is what takes
  // the tile out of the hand.
  --own.ConcealedCount;
}

}  // namespace mj
