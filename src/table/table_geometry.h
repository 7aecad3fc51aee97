// Clearing the table's tiles for the next hand.
#pragma once

namespace mj {

// Hides every tile image and puts it back to its design state.
void ResetTileView();
// Clears the table's pictures, captions and per-hand flags.
void ClearTable();

}  // namespace mj
