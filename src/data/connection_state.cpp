#include "data/connection_state.h"

namespace mj {

plat::Int16 TunnelOpen;
uint32_t ResumeId = 0;

void ResetConnectionState() {
  TunnelOpen = 0;
  ResumeId = 0;
}

}  // namespace mj
