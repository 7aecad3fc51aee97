/*
 * Lays face-down discard piles by asking RebuildImage for one drawn wall image per tile and
 * advancing WallTilesShown, which must hold the next unused offset on entry.
 */
#include "table/side_discards.h"

#include <algorithm>

#include "data/startup_state.h"
#include "data/table_geometry_state.h"
#include "data/table_state.h"
#include "data/tile_flow_state.h"
#include "table/picture_resources.h"
#include "table/table_geometry.h"
#include "table/table_model.h"
#include "table/tile_flow.h"

namespace mj {

int RebuildImage(int offset) {
  const int head = std::clamp<int>(HeadTilesTaken, 0, kWallTiles);
  if (offset < 0) return -1;
  if (offset < head) return (WallHead + offset) % kWallTiles;
  // Limited to what the head left, so both ends together never exceed the wall.
  const int tailDrawn = std::clamp(kLastWallImage - static_cast<int>(TailIndex), 0, kWallTiles - head);
  const int k = offset - head;
  if (k >= tailDrawn) return -1;
  // The double modulo keeps a negative TailStart in range: -1 becomes kWallTiles - 1.
  int image = ((TailStart % kWallTiles) + kWallTiles) % kWallTiles;
  for (int i = 0; i < k; ++i) image = NextTailImage(image);
  return image;
}

void SideLayDiscards() {
  // Sizes are set for all seats first, so the early return below skips none.
  for (int r = 0; r <= 3; ++r) SetDiscardSize(r);
  for (int r = 0; r <= 3; ++r) {
    for (int n = 0; n < DiscardCounts[r]; ++n) {
      // Only tiles that have left the wall can lie in a pile: the next one
      // would be the remaining wall's first tile.
      const int image = RebuildImage(WallTilesShown);
      if (image < 0) return;
      ++WallTilesShown;
      LayIntoPile(r, image);
      SetTilePicture(image, LyingBack(r));
      LastTileImage = image;
      LastDiscardSeat = r;
    }
  }
}

}  // namespace mj
