// Starting a connection through the SOCKS5 proxy.
#pragma once

#include "platform/socket.h"

namespace mj {

// Opens the connection to the proxy; the scheduler is switched on once the
// tunnel to the game server is open.
void ConnectViaProxy(plat::SocketControl& socket);

}  // namespace mj
