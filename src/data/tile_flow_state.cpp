/*
 * Storage for the hand's shared tile flow variables, with one call that zeroes them all; a
 * variable added here needs its own line in that reset, or its value lasts into the next hand.
 */
#include "data/tile_flow_state.h"

namespace mj {

plat::Int16 DrawFromHead;
plat::Int16 MyTurn;
plat::FixedArray<plat::Int16, 0, 135> RightDiscardImages;
plat::Int16 RightDiscardCount;
plat::FixedArray2<plat::Int16, 0, 3, 0, 2 * kMostSetAside - 1> SetAsideImages;
plat::Int16 LastTile;
plat::Byte LastDiscardSeat;
plat::Byte DiscarderSeat;
plat::Int16 LastDiscardCursorX;
plat::Int16 LastDiscardCursorY;
plat::Int16 AfterGang;
plat::Int16 LastDiscardLaid;
plat::Int16 OperationFlags;
plat::FixedArray<plat::Int16, 0, 4> OperationState;
plat::Int16 ReplySent;
plat::FixedArray<plat::Int16, 0, 4> ExtraTiles;
plat::FixedArray<plat::Int16, 0, 4> ExtraTileImages;

void ResetTileFlowState() {
  // Zero reads as a replacement draw, so the head state, -1, has to be set after this reset.
  DrawFromHead = 0;
  MyTurn = 0;
  RightDiscardImages.Fill(0);
  RightDiscardCount = 0;
  SetAsideImages.Fill(0);
  LastTile = 0;
  LastDiscardSeat = 0;
  DiscarderSeat = 0;
  LastDiscardCursorX = 0;
  LastDiscardCursorY = 0;
  AfterGang = 0;
  LastDiscardLaid = 0;
  OperationFlags = 0;
  OperationState.Fill(0);
  ReplySent = 0;
  ExtraTiles.Fill(0);
  ExtraTileImages.Fill(0);
}

}  // namespace mj
