/*
 * Performs the client side of a SOCKS5 handshake and then turns the same socket into the game
 * server's connection. The stages are greeting, password check if the proxy chooses it, and
 * CONNECT; ProxyStep alternates between sending a request and awaiting its reply. ProxyDataArrival
 * gathers bytes in a ring buffer, and HandleProxyReply acts once a reply is whole, either sending
 * the next request or opening the tunnel. A refused or failed step closes the socket through
 * ProxyAttemptFailed.
 */
#include "connection/proxy_client.h"

#include <cstdio>

#include "connection/frame_codec.h"
#include "connection/lobby_link.h"
#include "connection/reconnect.h"
#include "data/connection_state.h"
#include "data/startup_state.h"
#include "platform/errors.h"
#include "platform/msgbox.h"
#include "platform/process.h"
#include "platform/text.h"
#include "window/main_form.h"
#include "window/system_lines.h"

namespace mj {

namespace {

constexpr uint8_t kSocksVersion = 5;
constexpr uint8_t kAuthVersion = 1;
constexpr uint8_t kMethodNone = 0;
constexpr uint8_t kMethodPassword = 2;
constexpr uint8_t kCommandConnect = 1;
constexpr uint8_t kAtypIpv4 = 1;
constexpr uint8_t kAtypDomain = 3;
constexpr uint8_t kAtypIpv6 = 4;
constexpr uint8_t kReplySucceeded = 0;
// The request gives each credential's length in a single byte.
constexpr std::size_t kCredentialMaxBytes = 255;
// Version, reply, reserved, address type: the CONNECT reply's fixed head.
constexpr int kConnectReplyHead = 4;
constexpr int kPortBytes = 2;

const char* const kGreetingRefused = "请求代理失败！";
const char* const kAuthRefused = "代理服务器用户验证失败！";
const char* const kConnectRefused = "通过代理连接主站失败！";

// The write position may have wrapped behind the read position, and % keeps a negative sign, hence
// the added size. With size N, read at N-2 and write at 1, the result is 3. Equal positions mean
// empty, so at most N-1 bytes fit.
int BufferedBytes() {
  return ((ProxyWritePos - ProxyReadPos) % kProxyBufferSize + kProxyBufferSize) % kProxyBufferSize;
}

uint8_t ReplyByte(int k) { return ProxyBuffer[(ProxyReadPos + k) % kProxyBufferSize]; }

// The length of the CONNECT reply in the buffer: 0 while it is not yet known
// to be whole, -1 for an address type the protocol does not have.
int ConnectReplyLength() {
  const int have = BufferedBytes();
  if (have < kConnectReplyHead) return 0;
  int address = 0;
  // An IPv4 reply is 4 + 4 + 2 = 10 bytes and an IPv6 one 22. A domain carries its own length byte
  // first, so an 11-character name gives 4 + 12 + 2 = 18.
  switch (ReplyByte(3)) {
    case kAtypIpv4: address = 4; break;
    case kAtypIpv6: address = 16; break;
    case kAtypDomain:
      if (have < kConnectReplyHead + 1) return 0;
      address = 1 + ReplyByte(kConnectReplyHead);
      break;
    default: return -1;
  }
  const int length = kConnectReplyHead + address + kPortBytes;
  return have >= length ? length : 0;
}

// The limit counts GBK bytes, not characters: 128 Chinese characters of two bytes each already
// raise overflow.
std::vector<uint8_t> Credential(const std::string& text) {
  std::vector<uint8_t> bytes = plat::Utf8ToGbk(text);
  if (bytes.size() > kCredentialMaxBytes) plat::RaiseOverflow();
  return bytes;
}

// The tunnel to the game server is open: what the proxy sent behind its reply
// belongs to the server's stream, and the connection's first frame goes out.
void OpenTunnel(int replyLength, plat::SocketControl& socket) {
  // Copied out before the reset below, because ReplyByte and BufferedBytes depend on the positions
  // it clears.
  std::vector<uint8_t> rest;
  for (int k = replyLength; k < BufferedBytes(); ++k) rest.push_back(ReplyByte(k));
  ResetProxyBuffer();
  TunnelOpen = -1;
  ProxyHandshakePending = false;
  if (!rest.empty()) StoreReceivedBytes(rest);
  NotifyLobby(GAME_CONNECTED);
  ShowSystemLine("连接代理服务器成功！");
  socket.SendData(ConnectFrame.data(), kFrameSize);
  OpeningConnection = false;
  if (MainForm) MainForm->TimerBong.SetEnabled(true);
}

}  // namespace

// Offers two methods, no authentication and user name with password; the proxy's reply picks one.
std::vector<uint8_t> ProxyGreeting() { return {kSocksVersion, 2, kMethodNone, kMethodPassword}; }

// Each credential follows its length byte: user "ab" and password "xyz" give 1, 2, a, b, 3, x, y,
// z.
std::vector<uint8_t> ProxyAuthRequest(const std::string& user, const std::string& password) {
  const std::vector<uint8_t> u = Credential(user);
  const std::vector<uint8_t> p = Credential(password);
  std::vector<uint8_t> out{kAuthVersion, static_cast<uint8_t>(u.size())};
  out.insert(out.end(), u.begin(), u.end());
  out.push_back(static_cast<uint8_t>(p.size()));
  out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Accepts only a dotted IPv4 address, as no name is resolved here. Anything else raises an error,
// which HandleProxyReply turns into a failed attempt.
std::vector<uint8_t> ProxyConnectRequest(const std::string& address, int32_t port) {
  if (port < 0 || port > 65535) plat::RaiseOverflow();
  std::vector<uint8_t> out{kSocksVersion, kCommandConnect, 0, kAtypIpv4};
  std::size_t start = 0;
  for (int part = 0; part < 4; ++part) {
    const std::size_t dot = address.find('.', start);
    const bool last = part == 3;
    // The first three parts must be followed by a dot and the fourth must not: "1.2.3" fails at
    // its third part, "1.2.3.4.5" at its fourth.
    if (last != (dot == std::string::npos)) plat::RaiseInvalidCall("not an IPv4 address: " + address);
    const std::string number = address.substr(start, last ? std::string::npos : dot - start);
    if (number.empty() || number.size() > 3 || number.find_first_not_of("0123456789") != std::string::npos)
      plat::RaiseInvalidCall("not an IPv4 address: " + address);
    const int value = std::stoi(number);
    if (value > 255) plat::RaiseInvalidCall("not an IPv4 address: " + address);
    out.push_back(static_cast<uint8_t>(value));
    start = dot + 1;
  }
  // High byte first: port 8080 becomes 31 and 144.
  out.push_back(static_cast<uint8_t>(port / 256));
  out.push_back(static_cast<uint8_t>(port % 256));
  return out;
}

void ResetProxyBuffer() {
  ProxyWritePos = 0;
  ProxyReadPos = 0;
}

// Sends the request of a send step and moves step on to awaiting its reply; in an await step it
// does nothing.
void SendProxyRequest(plat::Byte& step, plat::SocketControl& socket) {
  std::vector<uint8_t> request;
  switch (step) {
    case kProxySendGreeting: request = ProxyGreeting(); break;
    case kProxySendAuth: request = ProxyAuthRequest(ProxyUser, ProxyPassword); break;
    case kProxySendConnect: request = ProxyConnectRequest(ServerAddress, ServerPort); break;
    default: return;
  }
  // Every reply is parsed from the read position, so bytes left over from the previous one must go
  // before the next request.
  ResetProxyBuffer();
  socket.SendData(request);
  // Reached only if building and sending succeeded. After an error the step remains a send step,
  // and ProxyDataArrival ignores whatever still arrives.
  step = step + 1;
}

// Called after each arrival, so a reply split over several packets just returns until enough bytes
// are there. Breaking out of the switch, or an error, leads to the failure call at the end;
// success and waiting return before it.
void HandleProxyReply(plat::Byte& step, plat::SocketControl& socket) {
  // The message if this reply, or the request it calls for, fails.
  const char* refusal = nullptr;
  try {
    switch (step) {
      case kProxyAwaitGreeting: {
        if (BufferedBytes() < 2) return;
        const uint8_t b0 = ReplyByte(0);
        const uint8_t b1 = ReplyByte(1);
        if (b0 != kSocksVersion || (b1 != kMethodPassword && b1 != kMethodNone)) {
          refusal = kGreetingRefused;
          break;
        }
        const bool password = b1 == kMethodPassword;
        // Set before the request goes out, since building or sending it can raise an error and the
        // message must then name the stage being entered.
        refusal = password ? kAuthRefused : kConnectRefused;
        step = password ? kProxySendAuth : kProxySendConnect;
        SendProxyRequest(step, socket);
        return;
      }
      case kProxyAwaitAuth:
        if (BufferedBytes() < 2) return;
        if (ReplyByte(0) != kAuthVersion || ReplyByte(1) != 0) {
          refusal = kAuthRefused;
          break;
        }
        refusal = kConnectRefused;
        step = kProxySendConnect;
        SendProxyRequest(step, socket);
        return;
      case kProxyAwaitConnect: {
        const int length = ConnectReplyLength();
        if (length == 0) return;
        // A length of -1, an unknown address type, fails this test and counts as a refusal.
        if (length > 0 && ReplyByte(0) == kSocksVersion && ReplyByte(1) == kReplySucceeded) {
          refusal = kConnectRefused;
          OpenTunnel(length, socket);
          return;
        }
        refusal = kConnectRefused;
        break;
      }
      default: return;
    }
  } catch (const plat::RuntimeError& e) {
    // A request the socket would not take, or a server address it cannot carry.
    std::fprintf(stderr, "proxy: %s\n", e.what());
  }
  ProxyAttemptFailed(refusal, socket);
}

void ProxyDataArrival(const std::vector<uint8_t>& bytes, plat::SocketControl& socket) {
  // Only a request sent on this connection makes the proxy's bytes a reply.
  if (ProxyStep != kProxyAwaitGreeting && ProxyStep != kProxyAwaitAuth && ProxyStep != kProxyAwaitConnect) return;
  for (uint8_t b : bytes) {
    ProxyBuffer[ProxyWritePos] = b;
    ProxyWritePos = (ProxyWritePos + 1) % kProxyBufferSize;
    // Meeting the read position would make a full buffer look empty, so the process ends here
    // instead of losing the bytes.
    if (ProxyWritePos == ProxyReadPos) {
      std::fprintf(stderr, "proxy: more than %d bytes without a reply\n", kProxyBufferSize - 1);
      RestoreLobbyWindow();
      plat::EndProcess(1);
    }
  }
  HandleProxyReply(ProxyStep, socket);
}

// Closes the socket and clears both pending flags before the message box, so the attempt is
// already over while the box is open.
void ProxyAttemptFailed(const std::string& text, plat::SocketControl& socket) {
  socket.Close();
  ProxyConnectPending = false;
  ProxyHandshakePending = false;
  if (ReconnectionRunning()) {
    // The next attempt follows: the system line keeps telling of the reconnection.
    std::fprintf(stderr, "proxy: %s\n", text.c_str());
    return;
  }
  plat::MsgBox(text, plat::kMbOk, kAppTitle);
}

void ProxyHandshakeStopped(const std::string& why, plat::SocketControl& socket) {
  std::fprintf(stderr, "proxy: the proxy at %s:%d %s\n", ProxyHost.c_str(), static_cast<int>(ProxyPort), why.c_str());
  // The send and await steps of one stage share a message, so it does not matter whether the
  // request had already gone out.
  const char* words = ProxyStep <= 2 ? kGreetingRefused : ProxyStep <= 4 ? kAuthRefused : kConnectRefused;
  ProxyAttemptFailed(words, socket);
}

}  // namespace mj
