// The turn played for the player when the reply countdown runs out, the two
// requests a turn's reply queues, and the ordering of a plain tile list.
#pragma once

#include <cstdint>

#include "table/hand_sort.h"

namespace mj {

// Takes the claim buttons and choice pictures off the table, passes unless a
// reply went out already, and at the own discard turn discards the tile in the
// last concealed slot (after a draw the drawn tile) into the table's centre.
void AutoDiscardOnTimeout();

// Queues the pass (code 7, operation 1, no tiles) for the own seat.
void QueuePassRequest();
// Queues the discard of the tile (code 2, value 3 = (tile & 0xFFF) | 0x4000).
void QueueDiscardRequest(int tile);

// Orders elements 0 .. count - 1 of a list of tile codes (indexed from 0) as
// the own hand is ordered: "筒", "万", "条", honours, each by rising rank, a 0
// last. The others are untouched; a count beyond a checked list raises.
template <typename List>
void SortTileArray(List& list, int count) {
  for (int i = 0; i <= count - 2; ++i)
    for (int j = i + 1; j <= count - 1; ++j)
      if (TileGoesAfter(list[i], list[j])) {
        const int16_t t = list[i];
        list[i] = list[j];
        list[j] = t;
      }
}

}  // namespace mj
