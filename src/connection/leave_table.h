// Leaving the table.
#pragma once

namespace mj {

// Closes the connection and clears the players, the seats and the scheduler's flags.
void ResetTable();

}  // namespace mj
