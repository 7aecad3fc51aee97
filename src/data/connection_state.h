// State of the connection to the game server: where received bytes go, the
// first frame of the connection being opened, the SOCKS5 handshake and the
// reconnection.
#pragma once

#include <cstdint>

#include "data/message_frame.h"
#include "platform/fixed_array.h"
#include "platform/numbers.h"

namespace mj {

// How long a connection to the game server or to the proxy may take to open
// before the attempt is given up.
constexpr int64_t kConnectLimitMs = 10000;

// -1 while received bytes go to the frame receive ring; 0 while a proxy
// handshake runs and they go to the proxy client instead. Start-up sets it
// to -1.
extern plat::Int16 TunnelOpen;

// The frame that goes out first on the connection being opened: the login frame,
// or the reconnect frame during a reconnection. Nothing else is sent on a new
// connection before it (OpeningConnection).
extern MessageFrame ConnectFrame;
// True from the start of a connection until its first frame has gone out.
extern bool OpeningConnection;
// When the current connection attempt started (milliseconds of the event clock).
extern int64_t ConnectStartedMs;

// The SOCKS5 handshake: the step (1 greeting to send, 2 its reply awaited,
// 3 authentication to send, 4 its reply awaited, 5 CONNECT to send, 6 its reply
// awaited; 0 before the handshake), and the buffer its replies are gathered in.
enum : uint8_t {
  kProxyIdle = 0,
  kProxySendGreeting = 1,
  kProxyAwaitGreeting = 2,
  kProxySendAuth = 3,
  kProxyAwaitAuth = 4,
  kProxySendConnect = 5,
  kProxyAwaitConnect = 6,
};
constexpr int kProxyBufferSize = 1024;
extern plat::Byte ProxyStep;
extern plat::FixedArray<uint8_t, 0, kProxyBufferSize - 1> ProxyBuffer;
extern plat::Int16 ProxyWritePos;
extern plat::Int16 ProxyReadPos;
// True while the current attempt waits for the socket to reach the proxy.
extern bool ProxyConnectPending;
// True from the proxy reached until the tunnel is open: the handshake shares
// the connect's time limit, counted from the connect's start.
extern bool ProxyHandshakePending;

// The id the last dealer message of the table-status kind brought (bytes
// 268..271, least significant first); opaque: the reconnect frame writes its
// four bytes back unchanged.
extern uint32_t ResumeId;
// Reconnection: attempts made in the current series, and the seconds shown
// before the retries start.
extern plat::Int16 ReconnectAttempts;
extern plat::Int16 ReconnectCountdown;

void ResetConnectionState();

}  // namespace mj
