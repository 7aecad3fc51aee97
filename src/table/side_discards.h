// The discard piles of a hand in progress, laid out face down when the
// table-state group rebuilds the table (in both modes), and the wall images
// that group hands out.
#pragma once

namespace mj {

// The wall image that the rebuild hands out at `offset` (counted from
// WallHead): the tiles drawn from the head first, then those drawn from the
// tail in the order they were drawn; -1 once every drawn tile is handed out.
// Reads WallHead, TailStart, HeadTilesTaken and TailIndex.
int RebuildImage(int offset);

// Lays DiscardCounts(r) face-down tiles into the pile of each relative seat
// 0..3 in turn, from the images RebuildImage gives at WallTilesShown on; stops
// altogether at the first tile for which no drawn image is left. Leaves the
// discard sizes in UnitSizeX/UnitSizeY, the pile cursors on, and the last laid
// tile in LastTileImage, LastDiscardSeat and the last-discard cursor.
void SideLayDiscards();

}  // namespace mj
