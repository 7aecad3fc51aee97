// The SOCKS5 proxy client (RFC 1928, with the user name and password method of
// RFC 1929): the three requests of the handshake and the judging of the
// proxy's replies, gathered whole in the proxy buffer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/numbers.h"
#include "platform/socket.h"

namespace mj {

// Version 5, two methods: no authentication, user name and password.
std::vector<uint8_t> ProxyGreeting();
// 01, the user name's length, the user name, the password's length, the
// password; both in the peers' code page, their lengths counted in bytes. A name
// or password of more than 255 bytes is a run-time error (overflow).
std::vector<uint8_t> ProxyAuthRequest(const std::string& user, const std::string& password);
// CONNECT to an IPv4 address given as four dotted numbers 0..255 and a port
// 0..65535, high byte first. Any other address is a run-time error.
std::vector<uint8_t> ProxyConnectRequest(const std::string& address, int32_t port);

// Both positions of the proxy buffer back to 0.
void ResetProxyBuffer();
// Builds the request of step 1, 3 or 5, empties the proxy buffer, writes the
// request to the socket and advances the step to 2, 4 or 6.
void SendProxyRequest(plat::Byte& step, plat::SocketControl& socket);
// Judges the reply awaited at step 2, 4 or 6 once it is whole in the proxy
// buffer: an accepted reply sends the next request or, after the CONNECT reply,
// opens the tunnel (the bytes behind the reply go to the receive ring and the
// connection's first frame goes out). A rejected reply closes the socket, then
// says why. Nothing happens at any other step or while the reply is incomplete.
void HandleProxyReply(plat::Byte& step, plat::SocketControl& socket);

// Bytes received while the proxy handshake runs: stored in the proxy buffer,
// then the awaited reply is judged. Bytes that no request awaits are dropped.
// When 1,024 bytes gather before a reply, the lobby window is restored and the
// process ends.
void ProxyDataArrival(const std::vector<uint8_t>& bytes, plat::SocketControl& socket);

// The attempt through the proxy failed: the socket is closed first, then the
// reason is shown (a message box at the first connection or after a connect
// order; the system line during a reconnection, whose next attempt follows).
void ProxyAttemptFailed(const std::string& text, plat::SocketControl& socket);

// The handshake stopped before the tunnel opened (the proxy fell silent, or
// closed the connection): one line on standard error says why, then the
// attempt fails with the words a refusal of the awaited reply has.
void ProxyHandshakeStopped(const std::string& why, plat::SocketControl& socket);

}  // namespace mj
