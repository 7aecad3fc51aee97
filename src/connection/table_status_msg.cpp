#include "connection/table_status_msg.h"

namespace mj {

// Filled in by the table-status module.
void HandleTableStatus(InfoRecord&) {}

}  // namespace mj
