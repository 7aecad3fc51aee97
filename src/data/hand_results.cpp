/*
 * Keeps one hand's settlement items, final amounts and result flags, and empties them in a single
 * call.
 */
#include "data/hand_results.h"

namespace mj {

plat::FixedArray2<plat::Int16, 0, 3, 0, 16> SettlementMatrix;
plat::FixedArray<double, 0, 3> HandFinal;
plat::FixedArray<plat::Int32, 0, 3> WinPoints;
plat::FixedArray<plat::Int16, 0, 3> Capped;
std::string WinText;
plat::Int16 Winner;
plat::Int16 ResultFrameCount;
plat::Int16 HandTotalsShown;
std::deque<HeldFrame> HeldPlayerLeftFrames;

void ResetHandResults() {
  SettlementMatrix.Fill(0);
  HandFinal.Fill(0);
  WinPoints.Fill(0);
  Capped.Fill(0);
  WinText.clear();
  Winner = 0;
  ResultFrameCount = 0;
  // Zero means the totals have not been shown yet.
  HandTotalsShown = 0;
  // Frames still waiting here are dropped, not handed on.
  HeldPlayerLeftFrames.clear();
}

}  // namespace mj
