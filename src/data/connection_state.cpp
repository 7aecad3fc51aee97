#include "data/connection_state.h"

namespace mj {

plat::Int16 TunnelOpen;

void ResetConnectionState() { TunnelOpen = 0; }

}  // namespace mj
