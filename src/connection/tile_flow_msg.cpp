#include "connection/tile_flow_msg.h"

namespace mj {

// Filled in by its module.
void HandleDeal(InfoRecord&) {}
// Filled in by its module.
void HandleDiscard(InfoRecord&) {}
// Filled in by its module.
void HandleDraw(InfoRecord&) {}
// Filled in by its module.
void HandlePrompt(InfoRecord&) {}
// Filled in by its module.
void HandleOperation(InfoRecord&) {}
// Filled in by its module.
void HandleRevealHand(InfoRecord&) {}

}  // namespace mj
