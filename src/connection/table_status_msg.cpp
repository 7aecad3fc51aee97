#include "connection/table_status_msg.h"

namespace mj {

// Filled in by its module.
void HandleTableStatus(InfoRecord&) {}

}  // namespace mj
