// Mode and per-hand flags of the table.
#pragma once

#include "platform/numbers.h"

namespace mj {

// -1 in watch mode (a spectator following a seat), 0 for a seated player.
extern plat::Int16 WatchMode;
// -1 while a hand is being played, from the hand start on.
extern plat::Int16 InGame;
// -1 once the table has been reset for the coming hand.
extern plat::Int16 NextHandPrepared;
extern plat::Int16 HandStarted;

void ResetHandState();

}  // namespace mj
