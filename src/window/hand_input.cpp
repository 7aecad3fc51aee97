/*
 * Lets the player handle tiles with the mouse: a tile of the own hand rises under the pointer, a
 * press discards it, and a press on one of the extra wall tiles turns that tile up. At most one
 * tile is raised at a time, and its exact height, kRise above HandY, is the only mark of it, so
 * both movement handlers compare positions. Discard closes the prompt and queues its requests
 * before it closes the gap in the slots.
 */
#include "window/hand_input.h"

#include <algorithm>

#include "data/gang_records.h"
#include "data/hand_state.h"
#include "data/picture_tables.h"
#include "data/scheduler_channels.h"
#include "data/seat_record.h"
#include "data/startup_state.h"
#include "data/table_geometry_state.h"
#include "data/tile_flow_state.h"
#include "table/auto_play.h"
#include "table/claim_requests.h"
#include "table/hand_sort.h"
#include "table/picture_resources.h"
#include "table/table_geometry.h"
#include "table/table_model.h"
#include "table/tile_flow.h"
#include "window/main_form.h"
#include "window/start_button.h"
#include "window/table_layout.h"

namespace mj {

namespace {

constexpr double kRise = 10;      // pixels, not scaled
constexpr double kGapBelow = 10;  // the raised tile stays up over the gap it left
using plat::kTwipsPerPixel;
constexpr int kTopWallSide = 2;

// The start button has been pressed and the player is not just watching.
bool HandLive() { return AnNiuPressed[kStartButton] != 0 && WatchMode == 0; }

// Movement events come in a stream, so the pointer is set only when it changes.
void SetPointer(plat::Image& img, int pointer) {
  if (img.MousePointer() != pointer) img.SetMousePointer(pointer);
}

// The own concealed slots, bounded by the slot array whatever the count says.
int LastConcealedSlot() {
  const SeatRec& own = SeatRecord[0];
  return std::min<int>(own.FirstConcealed + own.ConcealedCount - 1, kLastSlot);
}

void Discard(TableWindow& f, int index) {
  SeatRec& own = SeatRecord[0];
  TimeoutCount = 0;
  ReplyState = 2;
  MyTurn = 0;
  StopReplyCountdown(f);
  // The pass declines whatever else the prompt offered.
  if (ReplySent == 0) {
    // Queued ahead of the discard request below, so the pass goes into the queue first.
    QueuePassRequest();
    ReplySent = -1;
  }
  for (int i = 0; i <= 4; ++i) {
    f.Operation[i].SetEnabled(false);
    f.Operation[i].SetVisible(false);
    LoadGifResource(f.Operation[i], ClaimButtonGifIds[3 * i]);
  }

  // index is a picture number; the slot that holds it has to be looked up before the row is
  // shifted.
  const int slot = FindOwnHandSlot(index);
  SetDiscardSize(0);
  const int tile = own.Slot[slot].tile;
  SetTilePicture(index, TilePictureIndex(0, SuitBit(tile), Rank(tile)));
  // True with 14, 11, 8, 5 or 2 concealed tiles, the counts at which a discard is due.
  if ((own.ConcealedCount - 2) % 3 == 0) {
    QueueDiscardRequest(tile);
    MyTurn = 0;
  }
  LastTileImage = index;
  LastDiscardLaid = 0;
  LastDiscardSeat = 0;

  // Placed by its standing size, then shrunk: a little off the true centre.
  plat::Image& img = f.MJ_Image[index];
  img.Move((f.Pic1.Width() / kTwipsPerPixel - img.Width()) / 2, (f.Pic1.Height() / kTwipsPerPixel - img.Height()) / 2,
           UnitSizeX[0], UnitSizeY[0]);
  img.ZOrder(1);
  // The loop below spaces the row by UnitSizeX, so the standing width must be back first.
  SetHandSize(0);

  // Each later slot moves down one: with slot 16 pressed and 18 the last, 17 goes to 16 and 18 to
  // 17. The count drops only afterwards, because LastConcealedSlot is derived from it.
  for (int j = slot; j <= LastConcealedSlot() - 1; ++j) {
    own.Slot[j] = own.Slot[j + 1];
    f.MJ_Image[own.Slot[j].image].Move(own.HandX + UnitSizeX[0] * j, own.HandY);
  }
  SortHandTiles(0, own.ConcealedCount - 1);
  --own.ConcealedCount;
}

// A picture that is not in ExtraTileImages is ignored, and so is one already turned up, as its
// entry becomes -1.
void RevealWallTile(TableWindow& f, int index) {
  int i = 0;
  while (i < ExtraTileCount && ExtraTileImages[i] != index) ++i;
  if (i >= ExtraTileCount) return;
  const int tile = ExtraTiles[i];
  plat::Image& pressed = f.MJ_Image[index];

  // The lower tile of a stack is under its upper one: when the upper one is
  // still in the wall it drops into the lower one's place.
  int partner = -1;
  // Only an odd picture number can have a partner above it. From the third extra tile on it is
  // looked for next to the pressed one, and for the first two it is the wall tail.
  if (i >= 2) {
    if (index % 2 != 0 && index != WallHead && ExtraTileImages[i - 1] != -1)
      partner = (index + kLastWallImage) % kWallTiles;
  } else if (WallTail % 2 == 0 && index % 2 != 0 && ExtraTileImages[0] != -1) {
    partner = WallTail;
  }
  if (partner >= 0) {
    f.MJ_Image[partner].Move(pressed.Left(), pressed.Top());
    if (index / kWallSideTiles == kTopWallSide) f.MJ_Image[partner].ZOrder(1);
  }

  SetTilePicture(index, TilePictureIndex(0, SuitBit(tile), Rank(tile)));
  // The turned tiles line up by list position: the third, i = 2, stands at 400 + 90 = 490, before
  // scaling.
  pressed.Move((400 + 45 * i) * ScaleX, 340 * ScaleY, 45 * ScaleX, 60 * ScaleY);
  ExtraTileImages[i] = -1;
}

}  // namespace

void MJ_Image_MouseMove(int index, int, int, float, float) {
  TableWindow& f = *MainForm;
  plat::Image& img = f.MJ_Image[index];
  SeatRec& own = SeatRecord[0];
  // A tile higher than the raised position is not standing in the hand row, even if its picture
  // belongs to the hand.
  if (img.Top() < own.HandY - kRise || !HandLive() || !IsOwnHandImage(index)) {
    SetPointer(img, plat::kPointerDefault);
    return;
  }
  SetPointer(img, plat::kPointerCustom);
  if (img.Top() != own.HandY) return;  // raised already
  // Any other raised tile goes down before this one rises, so one at most is up.
  for (int k = own.FirstConcealed; k <= LastConcealedSlot(); ++k) {
    plat::Image& other = f.MJ_Image[own.Slot[k].image];
    if (other.Top() == own.HandY - kRise) other.SetTop(own.HandY);
  }
  img.SetTop(own.HandY - kRise);
}

void DropRaisedTile(double x, double y) {
  if (!HandLive()) return;
  TableWindow& f = *MainForm;
  const SeatRec& own = SeatRecord[0];
  for (int k = own.FirstConcealed; k <= LastConcealedSlot(); ++k) {
    plat::Image& img = f.MJ_Image[own.Slot[k].image];
    if (img.Top() != own.HandY - kRise) continue;
    // The pointer may be in the strip the tile has just left. With HandY 600 and height 60 the
    // raised tile covers 590 to 650 and counts as hit down to 660; otherwise it would fall and
    // rise again under a still pointer.
    const bool inside =
        x > img.Left() && x < img.Left() + img.Width() && y > img.Top() && y < img.Top() + img.Height() + kGapBelow;
    if (!inside) {
      img.SetTop(own.HandY);
      return;
    }
  }
}

void MJ_Image_MouseDown(int index, int, int, float, float) {
  if (ReplyState == 3) return;  // the timed-out turn was played already
  TableWindow& f = *MainForm;
  if (IsOwnHandImage(index) && MyTurn != 0) Discard(f, index);
  RevealWallTile(f, index);
}

void WireHandInput(TableWindow& f) {
  for (long long i = 0; i <= f.MJ_Image.UBound(); ++i) {
    if (!f.MJ_Image.Exists(i)) continue;
    plat::Image& img = f.MJ_Image[i];
    img.MouseMove = [](int index, const plat::MouseArgs& a) {
      MJ_Image_MouseMove(index, a.button, a.shift, static_cast<float>(a.x), static_cast<float>(a.y));
    };
    img.MouseDown = [](int index, const plat::MouseArgs& a) {
      MJ_Image_MouseDown(index, a.button, a.shift, static_cast<float>(a.x), static_cast<float>(a.y));
    };
  }
  // The table area reports the pointer in the window's units.
  f.Pic1.MouseMove = [](int, const plat::MouseArgs& a) {
    // Tile positions are in pixels, so the pointer is converted before it is compared with them.
    const double perPixel = MainForm->UnitsPerPixel();
    RestoreButtonPictures();
    DropRaisedTile(a.x / perPixel, a.y / perPixel);
  };
}

}  // namespace mj
