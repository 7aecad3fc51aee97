// What the table-state group (the hand in progress, one frame per seat) leaves
// for the piles and the draws after it: the discard count of each seat, how far
// the wall has been drawn from both ends, how many wall images the rebuild has
// handed out, and whether a group has been laid.
#pragma once

#include "data/message_frame.h"
#include "platform/fixed_array.h"
#include "platform/numbers.h"

namespace mj {

// The discard count of each relative seat's frame in the last group.
extern plat::FixedArray<plat::Int16, 0, 3> DiscardCounts;
// The most tiles any frame of the group says were drawn from the wall head.
extern plat::Int16 HeadTilesTaken;
// 135 less the tiles drawn from the wall tail: the smallest of the group.
extern plat::Int16 TailIndex;
// How many tile images the rebuild has handed out, counted from WallHead.
extern plat::Int16 WallTilesShown;
// -1 once a whole group has been laid out; 0 again when a group opens.
extern plat::Int16 TableStateLoaded;

// The group being received: one frame per relative seat (a seat named again
// replaces its frame) and the order in which the seats arrived.
struct TableStateGroup {
  plat::FixedArray<MessageFrame, 0, 3> frames;
  plat::FixedArray<plat::Int16, 0, 3> order;  // relative seats in arrival order
  plat::Int16 count;                          // seats received so far
};
extern TableStateGroup PendingTableState;
// The tail cursor as the hand start left it, kept while a group is laid out:
// the images drawn from the tail follow from it.
extern plat::Int16 TailStart;

// Everything above back to its start value (nothing received, nothing laid).
void ResetTableStateGroup();

}  // namespace mj
