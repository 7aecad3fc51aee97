#include "connection/table_state_msg.h"

namespace mj {

// Filled in by its module.
void HandleSeatState(InfoRecord&) {}

}  // namespace mj
