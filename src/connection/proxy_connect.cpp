#include "connection/proxy_connect.h"

namespace mj {

// Filled in by the proxy-client module.
void ConnectViaProxy(plat::SocketControl&) {}

}  // namespace mj
