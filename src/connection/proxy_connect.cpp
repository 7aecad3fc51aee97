/*
 * Starts a connection through the proxy and follows it with a 50 ms timer instead of blocking.
 * ConnectViaProxy resets the shared state, notes the start time and begins the connect; the timer
 * then waits for the socket, sends the greeting and watches until TunnelOpen is set.
 * ProxyConnectPending marks the first phase and ProxyHandshakePending the second; with both clear,
 * the timer switches itself off at its next tick.
 */
#include "connection/proxy_connect.h"

#include <cstdio>
#include <memory>
#include <string>

#include "connection/frame_codec.h"
#include "connection/proxy_client.h"
#include "data/connection_state.h"
#include "data/scheduler_channels.h"
#include "data/startup_state.h"
#include "platform/event_loop.h"
#include "platform/timer.h"

namespace mj {

namespace {

constexpr int kConnectCheckMs = 50;

plat::Timer& ConnectWatch() {
  static plat::Timer timer(kConnectCheckMs);
  return timer;
}

plat::SocketControl* g_socket = nullptr;

// The proxy has been reached: the handshake runs until the tunnel opens; it
// fails when the proxy closes the connection or the connect's time limit
// passes first.
void WatchHandshake(plat::Timer& watch, plat::SocketControl& socket) {
  if (TunnelOpen) {
    ProxyHandshakePending = false;
    watch.SetEnabled(false);
    return;
  }
  const bool gone = socket.State() != plat::kSockConnected;
  if (!gone && plat::NowMs() - ConnectStartedMs < kConnectLimitMs) return;
  watch.SetEnabled(false);
  ProxyHandshakeStopped(gone ? "closed the connection during the handshake"
                             : "did not complete the handshake within " + std::to_string(kConnectLimitMs / 1000) + " s",
                        socket);
}

void ConnectWatch_Timer() {
  plat::Timer& watch = ConnectWatch();
  if ((!ProxyConnectPending && !ProxyHandshakePending) || !g_socket) {
    watch.SetEnabled(false);
    return;
  }
  plat::SocketControl& socket = *g_socket;
  if (ProxyHandshakePending) {
    WatchHandshake(watch, socket);
    return;
  }
  const int state = socket.State();
  if (state == plat::kSockConnecting && plat::NowMs() - ConnectStartedMs < kConnectLimitMs) return;
  ProxyConnectPending = false;
  if (state != plat::kSockConnected) {
    watch.SetEnabled(false);
    std::fprintf(stderr, "proxy: cannot reach the proxy at %s:%d\n", ProxyHost.c_str(), static_cast<int>(ProxyPort));
    ProxyAttemptFailed("连接代理服务器失败！", socket);
    return;
  }
  LoginSent = -1;
  ProxyStep = kProxyIdle;
  ResetProxyBuffer();
  // SendProxyRequest picks the request by the step, so the step is set first; the call itself
  // moves it on to the awaited reply.
  ProxyStep = kProxySendGreeting;
  ProxyHandshakePending = true;
  SendProxyRequest(ProxyStep, socket);
  // The watchdog takes any state but connected for a lost link, so it is armed only now that the
  // socket is connected.
  WatchdogOn = -1;
  WatchdogTicks = 0;
}

}  // namespace

void ConnectViaProxy(plat::SocketControl& socket) {
  ResetNetBuffers();
  // Cleared before the watch runs: ReconnectServer sets it to -1 before calling here, and
  // WatchHandshake would take that for a finished handshake.
  TunnelOpen = 0;
  ProxyStep = kProxyIdle;
  ResetProxyBuffer();
  // While this is true the scheduler's send channel takes no queued frame, so none gets ahead of
  // the login or reconnect frame.
  OpeningConnection = true;
  if (socket.State() != plat::kSockClosed) socket.Close();
  socket.RemoteHost = ProxyHost;
  socket.RemotePort = static_cast<uint16_t>(ProxyPort.get());
  g_socket = &socket;
  ConnectStartedMs = plat::NowMs();
  ProxyConnectPending = true;
  ProxyHandshakePending = false;
  plat::Timer& watch = ConnectWatch();
  watch.OnTimer = ConnectWatch_Timer;
  socket.Connect();
  watch.SetEnabled(true);
}

void CancelProxyConnect() {
  ProxyConnectPending = false;
  ProxyHandshakePending = false;
  ConnectWatch().SetEnabled(false);
}

}  // namespace mj
