#include "connection/dispatcher.h"

namespace mj {

// Filled in by the dispatcher module.
void DispatchServerMessage(InfoRecord&) {}

}  // namespace mj
