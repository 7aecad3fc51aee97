// The tile layout of a hand in progress rebuilt from the table-state group
// (one frame per seat, in both modes): each seat's tiles set aside, its melds
// and its face-down concealed row, and the wall that remains. The piles are
// laid by the side discards.
#pragma once

#include <vector>

#include "data/seat_record.h"

namespace mj {

// One seat's tiles as its frame lists them.
struct SeatTiles {
  std::vector<int> exposed;    // meld tiles and the tiles set aside
  std::vector<int> concealed;  // in frame order
};

// Why the tiles cannot be one seat's legal hand at rec (a 15th concealed
// tile, a fifth red dragon or wild tile set aside, a tile beyond the last
// slot), or null when they can.
const char* SeatTilesMisfit(const SeatRec& rec, const SeatTiles& tiles);

// The wall that remains after HeadTilesTaken draws from the head and the tail
// draws that TailIndex leaves: the tail cursor (kept in TailStart first) goes
// where those draws left it, the stretch from the head's draws to it shows
// its backs.
void LayRemainingWall();

// Lays relative seat r's tiles with the images the rebuild hands out (from
// WallTilesShown on): the red dragons and wild tiles set aside, the melds
// sorted, the concealed row face down, then the side seats' stacking.
void LaySeatTiles(int r, const SeatTiles& tiles);

}  // namespace mj
