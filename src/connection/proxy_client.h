// The SOCKS5 proxy client.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/socket.h"

namespace mj {

// Bytes received while the proxy handshake runs: stored in the proxy buffer,
// then the reply is judged once.
void ProxyDataArrival(const std::vector<uint8_t>& bytes, plat::SocketControl& socket);

}  // namespace mj
