#include "connection/hand_result_msg.h"

namespace mj {

// Filled in by its module.
void HandleHandResult(InfoRecord&) {}
// Filled in by its module.
void HandleSettleItem(InfoRecord&) {}

}  // namespace mj
