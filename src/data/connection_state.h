// State of the connection to the game server.
#pragma once

#include <cstdint>

#include "platform/numbers.h"

namespace mj {

// -1 while received bytes go to the frame receive ring; 0 while a proxy
// handshake runs and they go to the proxy client instead. Start-up sets it
// to -1.
extern plat::Int16 TunnelOpen;

// The id the last dealer message of the table-status kind brought (bytes
// 268..271, least significant first); opaque: the reconnect frame writes its
// four bytes back unchanged.
extern uint32_t ResumeId;

void ResetConnectionState();

}  // namespace mj
