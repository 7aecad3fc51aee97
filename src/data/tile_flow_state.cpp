#include "data/tile_flow_state.h"

namespace mj {

plat::Int16 DrawFromHead;
plat::Int16 MyTurn;
plat::FixedArray<plat::Int16, 0, 135> RightDiscardImages;
plat::Int16 RightDiscardCount;
plat::FixedArray2<plat::Int16, 0, 3, 0, 7> SetAsideImages;

void ResetTileFlowState() {
  DrawFromHead = 0;
  MyTurn = 0;
  RightDiscardImages.Fill(0);
  RightDiscardCount = 0;
  SetAsideImages.Fill(0);
}

}  // namespace mj
