// Starting a connection through the SOCKS5 proxy.
#pragma once

#include "platform/socket.h"

namespace mj {

// Opens the connection to the proxy: the rings are emptied, received bytes go
// to the proxy client, and the socket connects to the proxy. The connect is
// watched by a timer, not waited for: once the socket is connected the greeting
// goes out and the watchdog is armed; a socket that fails, or is still
// connecting after kConnectLimitMs, ends the attempt. The same limit, counted
// from the connect's start, holds for the whole handshake: a proxy that has not
// sent the last byte of its CONNECT reply by then, or that closes the
// connection before, ends the attempt as a refusal does. A new call ends the
// attempt before it. The scheduler is switched on once the tunnel is open.
void ConnectViaProxy(plat::SocketControl& socket);

// Ends a proxy connect or handshake that is still running, without a message.
void CancelProxyConnect();

}  // namespace mj
