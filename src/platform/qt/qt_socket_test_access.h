// For tests only: every host-name lookup of the Qt sockets waits this long on
// its thread before it starts, so that a test can close or destroy a socket
// while its lookup is still out. 0 (the default) waits not at all.
#pragma once

namespace plat::qtb {

void DelaySocketLookupsForTests(int ms);

}  // namespace plat::qtb
