/*
 * Holds the wealth multiplier; its reset value 0 means no doubling.
 */
#include "data/wealth_state.h"

namespace mj {

plat::Int32 WealthMultiple;

void ResetWealthState() { WealthMultiple = 0; }

}  // namespace mj
