// The table's geometry state: the tile size per seat for the drawing under
// way and the four wall cursors (tile image numbers 0..135 in wall order).
#pragma once

#include "platform/fixed_array.h"
#include "platform/numbers.h"

namespace mj {

// Width and height of one tile image at each relative seat, in table pixels.
// Each drawing sets them to its own sizes; the table's clearing sets the wall's.
extern plat::FixedArray<plat::Int16, 0, 3> UnitSizeX;
extern plat::FixedArray<plat::Int16, 0, 3> UnitSizeY;

// The next image a deal or an ordinary draw takes.
extern plat::Int16 WallHead;
// The image the next replacement draw takes.
extern plat::Int16 WallTail;
// Upper and lower end of the wall's tail stretch that is laid out apart.
extern plat::Int16 WallTailMarkA;
extern plat::Int16 WallTailMarkB;

void ResetTableGeometryState();

}  // namespace mj
