/*
 * Defines the connection state shared by the code that opens, proxies and resumes the server
 * connection, with one reset that puts it all back to idle.
 */
#include "data/connection_state.h"

namespace mj {

plat::Int16 TunnelOpen;
MessageFrame ConnectFrame;
bool OpeningConnection;
int64_t ConnectStartedMs;
plat::Byte ProxyStep;
plat::FixedArray<uint8_t, 0, kProxyBufferSize - 1> ProxyBuffer;
plat::Int16 ProxyWritePos;
plat::Int16 ProxyReadPos;
bool ProxyConnectPending;
bool ProxyHandshakePending;
uint32_t ResumeId = 0;
plat::Int16 ReconnectAttempts;
plat::Int16 ReconnectCountdown;

void ResetConnectionState() {
  // With 0, received bytes go to the proxy client; ConnectOrder sets -1 before it opens a
  // connection.
  TunnelOpen = 0;
  ConnectFrame.Fill(0);
  OpeningConnection = false;
  ConnectStartedMs = 0;
  ProxyStep = kProxyIdle;
  ProxyBuffer.Fill(0);
  ProxyWritePos = 0;
  ProxyReadPos = 0;
  ProxyConnectPending = false;
  ProxyHandshakePending = false;
  ResumeId = 0;
  ReconnectAttempts = 0;
  ReconnectCountdown = 0;
}

}  // namespace mj
