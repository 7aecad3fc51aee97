#include "connection/proxy_connect.h"

#include <cstdio>
#include <memory>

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

void ConnectWatch_Timer() {
  plat::Timer& watch = ConnectWatch();
  if (!ProxyConnectPending || !g_socket) {
    watch.SetEnabled(false);
    return;
  }
  plat::SocketControl& socket = *g_socket;
  const int state = socket.State();
  if (state == plat::kSockConnecting && plat::NowMs() - ConnectStartedMs < kConnectLimitMs) return;
  watch.SetEnabled(false);
  ProxyConnectPending = false;
  if (state != plat::kSockConnected) {
    std::fprintf(stderr, "proxy: cannot reach the proxy at %s:%d\n", ProxyHost.c_str(), static_cast<int>(ProxyPort));
    ProxyAttemptFailed("连接代理服务器失败！", socket);
    return;
  }
  LoginSent = -1;
  ProxyStep = kProxyIdle;
  ResetProxyBuffer();
  ProxyStep = kProxySendGreeting;
  SendProxyRequest(ProxyStep, socket);
  WatchdogOn = -1;
  WatchdogTicks = 0;
}

}  // namespace

void ConnectViaProxy(plat::SocketControl& socket) {
  ResetNetBuffers();
  TunnelOpen = 0;
  ProxyStep = kProxyIdle;
  ResetProxyBuffer();
  OpeningConnection = true;
  if (socket.State() != plat::kSockClosed) socket.Close();
  socket.RemoteHost = ProxyHost;
  socket.RemotePort = static_cast<uint16_t>(ProxyPort.get());
  g_socket = &socket;
  ConnectStartedMs = plat::NowMs();
  ProxyConnectPending = true;
  plat::Timer& watch = ConnectWatch();
  watch.OnTimer = ConnectWatch_Timer;
  socket.Connect();
  watch.SetEnabled(true);
}

void CancelProxyConnect() {
  ProxyConnectPending = false;
  ConnectWatch().SetEnabled(false);
}

}  // namespace mj
