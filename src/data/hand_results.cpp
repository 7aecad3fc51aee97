#include "data/hand_results.h"

namespace mj {

plat::FixedArray2<plat::Int16, 0, 3, 0, 16> SettlementMatrix;
plat::FixedArray<plat::Int32, 0, 3> HandFinal;
plat::Int16 Winner;
plat::Int16 ResultFrameCount;

void ResetHandResults() {
  SettlementMatrix.Fill(0);
  HandFinal.Fill(0);
  Winner = 0;
  ResultFrameCount = 0;
}

}  // namespace mj
