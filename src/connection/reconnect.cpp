#include "connection/reconnect.h"

namespace mj {

// Filled in by the reconnection module.
void LoadFrmReconnect() {}

}  // namespace mj
