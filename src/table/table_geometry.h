// The table's geometry and its clearing: the four walls of 17 stacks of two
// tile images with their stacking order, the seats' tile-row origins and
// discard-pile cursors, and taking every hand-related picture off the table.
#pragma once

#include "data/table_geometry_state.h"

namespace mj {

// The wall's tile sizes into UnitSizeX and UnitSizeY: 36 x 50 bottom,
// 48 x 35 left, 30 x 36 top, 48 x 35 right, times the scale.
void SetWallUnitSizes();

// Hides every tile image and the claim buttons, forgets the pending discard
// and the collected seat names, and (for a seated player) empties the
// dealer-wind caption.
void ResetTileView();
// Hides the table's pictures and captions, lays the 136 tile images out again
// as the four walls (hidden), puts each seat's tile-row origin and pile
// cursors back at their start and clears the prop plug-in's per-hand flags.
void ClearTable();

}  // namespace mj
