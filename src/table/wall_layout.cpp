/*
 * Draws the wall's tail stretch apart from the rest. RelayWallTail splits the stretch by wall
 * side, with borders at 34, 68 and 102, and hands each part to ShiftWallSide, which moves images
 * through Displace and then redoes their stacking. WallHead and WallTail are read, not changed, so
 * a caller must move the cursors first.
 */
#include "table/wall_layout.h"

#include "data/startup_state.h"
#include "data/table_geometry_state.h"
#include "table/table_model.h"
#include "window/main_form.h"

namespace mj {

namespace {

// The shift is relative to where the image is now, so displacing an image twice moves it twice as
// far.
void Displace(plat::Image& image, int side) {
  double dx = 0, dy = 0;
  switch (side) {
    case 0: dx = -0.8 * image.Width(); break;
    case 1:
      dx = 8 * ScaleX;
      dy = -15 * ScaleY;
      break;
    case 2: dx = 0.5 * image.Width(); break;
    default:
      dx = 8 * ScaleX;
      dy = 15 * ScaleY;
      break;
  }
  image.Move(image.Left() + dx, image.Top() + dy);
}

}  // namespace

void ShiftWallSide(int side, int count, int start, bool moveAll, bool moveLowTwo) {
  if (side < 0 || side > 3) return;
  auto& tiles = MainForm->MJ_Image;
  const int lo = start - count + 1;
  for (int i = start; i >= lo; --i) {
    // The two lowest images are the stack that has just joined the stretch; the others were
    // displaced earlier and must stay put.
    if (moveAll || (moveLowTwo && i < lo + 2)) Displace(tiles[i], side);
    if (side == 0 || side == 2) tiles[i].ZOrder(i % 2 == 0 ? 0 : 1);
  }
  if (side == 1) {
    for (int i = start; i >= lo; --i)
      if (i % 2 != 0) tiles[i].ZOrder(0);
    // Raised after the odd ones so that the upper tiles end in front of the lower.
    for (int i = start; i >= lo; --i)
      if (i % 2 == 0) tiles[i].ZOrder(0);
    // The upper tiles of the stacks below the stretch, down to the wall head
    // or the side's first stack, lie over the stretch again.
    const int limit = (WallHead >= 34 && WallHead <= lo - 1) ? WallHead.get() : 34;
    for (int i = lo - 1; i >= limit; --i)
      if (i % 2 == 0) tiles[i].ZOrder(0);
  } else if (side == 3) {
    for (int i = lo; i <= start; ++i)
      if (i % 2 != 0) tiles[i].ZOrder(0);
    for (int i = lo; i <= start; ++i)
      if (i % 2 == 0) tiles[i].ZOrder(0);
  }
}

// The stretch may cover two sides at most. Only the part holding lower gets moveLowTwo, as the new
// stack lies there. With an even tail, upper 3 and lower 130 give images 3..0 on side 0 and
// 135..130 on side 3.
void RelayWallTail(int upper, int lower, bool relayAll) {
  const bool tailOdd = WallTail % 2 != 0;
  // With an odd tail its single lower tile is handled on its own below.
  const int s = tailOdd ? (upper + kLastWallImage) % kWallTiles : upper;
  if (s <= 33) {
    if (lower >= 102) {
      ShiftWallSide(0, s + 1, s, relayAll, false);
      ShiftWallSide(3, kLastWallImage - lower + 1, kLastWallImage, relayAll, true);
    } else {
      ShiftWallSide(0, s - lower + 1, s, relayAll, true);
    }
  } else if (s <= 67) {
    if (lower <= 33) {
      ShiftWallSide(1, s - 34 + 1, s, relayAll, false);
      ShiftWallSide(0, 33 - lower + 1, 33, relayAll, true);
    } else {
      ShiftWallSide(1, s - lower + 1, s, relayAll, true);
    }
  } else if (s <= 101) {
    if (lower >= 34 && lower <= 67) {
      ShiftWallSide(2, s - 68 + 1, s, relayAll, false);
      ShiftWallSide(1, 67 - lower + 1, 67, relayAll, true);
    } else {
      ShiftWallSide(2, s - lower + 1, s, relayAll, true);
    }
  } else {
    if (lower >= 68 && lower <= 101) {
      ShiftWallSide(2, 101 - lower + 1, 101, relayAll, true);
      ShiftWallSide(3, s - 102 + 1, s, relayAll, false);
    } else {
      ShiftWallSide(3, s - lower + 1, s, relayAll, true);
    }
  }
  if (tailOdd) MainForm->MJ_Image[WallTail].ZOrder(s >= 34 && s <= 67 ? 1 : 0);
}

}  // namespace mj
