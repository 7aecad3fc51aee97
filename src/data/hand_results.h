// The end of a hand: the settlement items per relative seat and the results.
#pragma once

#include <deque>
#include <string>

#include "data/message_frame.h"
#include "platform/fixed_array.h"
#include "platform/numbers.h"

namespace mj {

// 17 signed cells per relative seat; the settlement frames fill items 1-16.
extern plat::FixedArray2<plat::Int16, 0, 3, 0, 16> SettlementMatrix;
// The server's final amount of the hand per relative seat (settlement frames).
extern plat::FixedArray<double, 0, 3> HandFinal;
// Hu points per relative seat (result frames).
extern plat::FixedArray<plat::Int32, 0, 3> WinPoints;
// Non-zero: the seat's result was capped (kept only with wealth doubling on).
extern plat::FixedArray<plat::Int16, 0, 3> Capped;
// The text of the last settlement frame, shown to the seats that won.
extern std::string WinText;
// Relative seat of the winner, -1 none.
extern plat::Int16 Winner;
// Counts result frames, then settlement frames.
extern plat::Int16 ResultFrameCount;
// -1 once the totals of the hand have been shown; the first result frame of a
// hand clears it, so the totals are shown once per hand whoever asks.
extern plat::Int16 HandTotalsShown;
// Player-left frames that arrived while the hand's result was being shown, in
// arrival order; the scheduler hands them on once the totals are up.
struct HeldFrame {
  MessageFrame frame;
  InfoRecord header;
};
extern std::deque<HeldFrame> HeldPlayerLeftFrames;

void ResetHandResults();

}  // namespace mj
