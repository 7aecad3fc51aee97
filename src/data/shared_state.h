// All shared state of the client lives for the whole process and starts zeroed.
#pragma once

namespace mj {

// Puts every shared record and variable back to its start value (for tests, and
// the state a fresh process starts in), and unloads the side windows (chat log,
// quick phrases, balloons, exit notice), which are made again on first use.
void ResetAllSharedState();

}  // namespace mj
