#include "table/hand_reveal.h"

namespace mj {

// Filled in by the end-of-hand reveal module.
void RevealHands(int, const plat::FixedArray<plat::Int16, 0, 3>&) {}

}  // namespace mj
