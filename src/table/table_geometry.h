// The table's geometry and its clearing: the four walls of 17 stacks of two
// tile images with their stacking order, the seats' tile-row origins and
// discard-pile cursors, and taking every hand-related picture off the table.
#pragma once

#include "data/startup_state.h"
#include "data/table_geometry_state.h"

namespace mj {

// Design pixels of the 1024 x 768 table at the current scale.
inline double SX(double v) { return v * static_cast<double>(ScaleX); }
inline double SY(double v) { return v * static_cast<double>(ScaleY); }

// Tile sizes by relative seat (bottom, left, top, right): width and height in
// design pixels.
using TileSizes = double[4][2];
// A wall tile, and a tile in a discard pile.
inline constexpr TileSizes kWallTileSize = {{36, 50}, {48, 35}, {30, 36}, {48, 35}};
// A standing tile of a hand.
inline constexpr TileSizes kHandTileSize = {{48, 78}, {35, 66}, {36, 50}, {35, 66}};
// A lying tile of a meld or set aside, as the rebuilt table and the
// spectator's table lay them.
inline constexpr TileSizes kLyingTileSize = {{45, 56}, {45, 35}, {34, 40}, {45, 35}};

// Relative seat r's size from the table, times the scale and rounded, into
// UnitSizeX(r) and UnitSizeY(r); or every seat's.
void SetUnitSize(int r, const TileSizes& sizes);
void SetUnitSizes(const TileSizes& sizes);
// The wall's sizes for every seat.
void SetWallUnitSizes();
// A seat's discard size and its hand tiles' size.
void SetDiscardSize(int r);
void SetHandSize(int r);

// The side seats' set-aside tiles lean over each other (the left seat's also
// over its first two slots): their stacking again once the seat's tiles
// changed. Reads SeatRecord(r) and SetAsideImages; counts beyond the four of a
// kind that SetAsideImages holds stack those four.
void StackSetAsideTiles(int r);

// Hides every tile image and the claim buttons, forgets the pending discard
// and the collected seat names, and (for a seated player) empties the
// dealer-wind caption.
void ResetTileView();
// Hides the table's pictures and captions, lays the 136 tile images out again
// as the four walls (hidden), puts each seat's tile-row origin and pile
// cursors back at their start and clears the prop plug-in's per-hand flags.
void ClearTable();

}  // namespace mj
