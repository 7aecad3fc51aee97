/*
 * Holds the per-seat tile sizes and the wall cursors; after a reset the cursors are 0, which is
 * also a valid image number and so does not mark them as unset.
 */
#include "data/table_geometry_state.h"

namespace mj {

plat::FixedArray<plat::Int16, 0, 3> UnitSizeX;
plat::FixedArray<plat::Int16, 0, 3> UnitSizeY;
plat::Int16 WallHead;
plat::Int16 WallTail;
plat::Int16 WallTailMarkA;
plat::Int16 WallTailMarkB;

void ResetTableGeometryState() {
  UnitSizeX.Fill(0);
  UnitSizeY.Fill(0);
  WallHead = 0;
  WallTail = 0;
  WallTailMarkA = 0;
  WallTailMarkB = 0;
}

}  // namespace mj
