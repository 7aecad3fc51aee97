// The room's wealth doubling.
#pragma once

#include "platform/numbers.h"

namespace mj {

// The wealth multiplier; non-zero when the room plays with wealth doubling.
// Written by the player-information and table-status messages.
extern plat::Int32 WealthMultiple;

void ResetWealthState();

}  // namespace mj
