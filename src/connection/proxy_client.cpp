#include "connection/proxy_client.h"

namespace mj {

// Filled in by the proxy-client module.
void ProxyDataArrival(const std::vector<uint8_t>&, plat::SocketControl&) {}

}  // namespace mj
