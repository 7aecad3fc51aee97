#include "watch/watch_tile_flow.h"

namespace mj {

// Filled in by the watch-mode modules.
void DrawTilesAI(int, int, const plat::FixedArray<plat::Int16, 0, 3>&) {}
// Filled in by the watch-mode modules.
void ShowDiscardAI(int, int, int) {}
// Filled in by the watch-mode modules.
void SideShowOperation(int, int, const plat::FixedArray<plat::Int16, 0, 2>&) {}

}  // namespace mj
