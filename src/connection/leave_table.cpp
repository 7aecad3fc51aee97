#include "connection/leave_table.h"

namespace mj {

// Filled in by the leave-table module.
void ResetTable() {}

}  // namespace mj
