#include "connection/hand_result_msg.h"

namespace mj {

// Filled in by the hand-result module (hand results and settlement items).
void HandleHandResult(InfoRecord&) {}
// Filled in by the hand-result module (hand results and settlement items).
void HandleSettleItem(InfoRecord&) {}

}  // namespace mj
