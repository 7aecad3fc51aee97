#include "connection/table_state_msg.h"

namespace mj {

// Filled in by the table-state module.
void HandleSeatState(InfoRecord&) {}

}  // namespace mj
