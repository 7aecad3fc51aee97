// State of the 50 ms scheduler: its software channels, each an enable flag
// (-1 on) and a tick counter.
#pragma once

#include "platform/numbers.h"

namespace mj {

// Sends one queued frame per tick; switched on whenever a frame is queued.
extern plat::Int16 SendOn;
extern plat::Int16 SendTicks;
// Takes and dispatches received frames; switched on by every data arrival.
extern plat::Int16 ReceiveOn;
extern plat::Int16 ReceiveTicks;

void ResetSchedulerState();

}  // namespace mj
