// The own claim being chosen: the hand slots of the chi and gang options the
// last offer found, and which one went out (entries 0 and 1 of the chi
// options, entry 0 of the gang options), read again when the server confirms
// the meld.
#pragma once

#include "platform/fixed_array.h"
#include "platform/numbers.h"

namespace mj {

// Two hand slots per chi option: option k in entries 2k (lower rank) and 2k + 1.
extern plat::FixedArray<plat::Int16, 0, 5> ChiChoiceSlots;
// One hand slot per gang option: the added tile, or the first of the three or four.
extern plat::FixedArray<plat::Int16, 0, 9> GangChoiceSlots;

// Both lists back to 0.
void ResetClaimState();

}  // namespace mj
