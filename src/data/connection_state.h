// State of the connection to the game server.
#pragma once

#include "platform/numbers.h"

namespace mj {

// -1 while received bytes go to the frame receive ring; 0 while a proxy
// handshake runs and they go to the proxy client instead. Start-up sets it
// to -1.
extern plat::Int16 TunnelOpen;

void ResetConnectionState();

}  // namespace mj
