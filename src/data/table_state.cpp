/*
 * Holds the results of the last table-state group beside the group still being received, and
 * clears both at once so that no frame, arrival order or seat count of an earlier group is left
 * over.
 */
#include "data/table_state.h"

namespace mj {

plat::FixedArray<plat::Int16, 0, 3> DiscardCounts;
plat::Int16 HeadTilesTaken;
plat::Int16 TailIndex;
plat::Int16 WallTilesShown;
plat::Int16 TableStateLoaded;
TableStateGroup PendingTableState;
plat::Int16 TailStart;

void ResetTableStateGroup() {
  DiscardCounts.Fill(0);
  HeadTilesTaken = 0;
  TailIndex = 0;
  WallTilesShown = 0;
  TableStateLoaded = 0;
  for (auto& f : PendingTableState.frames) f.Fill(0);
  PendingTableState.order.Fill(0);
  PendingTableState.count = 0;
  TailStart = 0;
}

}  // namespace mj
