/*
 * Holds the claim option slots; a reset zeroes both whole lists.
 */
#include "data/claim_state.h"

namespace mj {

plat::FixedArray<plat::Int16, 0, 5> ChiChoiceSlots;
plat::FixedArray<plat::Int16, 0, 9> GangChoiceSlots;

void ResetClaimState() {
  ChiChoiceSlots.Fill(0);
  GangChoiceSlots.Fill(0);
}

}  // namespace mj
