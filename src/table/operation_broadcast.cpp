#include "table/operation_broadcast.h"

namespace mj {

// Filled in by the operation-broadcast module.
void ApplyOperation(int, int, const plat::FixedArray<plat::Int16, 0, 2>&, int, int) {}

}  // namespace mj
