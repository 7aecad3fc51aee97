// The SOCKS5 client's requests and its judging of the proxy's replies, and the
// reconnection after a lost connection, directly and through the proxy, on
// virtual time with an in-memory peer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "connection/exit_notice.h"
#include "connection/frame_codec.h"
#include "connection/lobby_link.h"
#include "connection/proxy_client.h"
#include "connection/proxy_connect.h"
#include "connection/reconnect.h"
#include "connection/scheduler.h"
#include "connection/window_proc.h"
#include "data/connection_state.h"
#include "data/hand_state.h"
#include "data/message_codes.h"
#include "data/scheduler_channels.h"
#include "data/scheduler_state.h"
#include "data/send_queue.h"
#include "data/shared_state.h"
#include "data/startup_state.h"
#include "platform/errors.h"
#include "platform/msgbox_for_tests.h"
#include "platform/text.h"
#include "platform/window_messages.h"
#include "support/table_client_fixture.h"

using testsupport::PlayerLine;
using testsupport::ProcessEnded;
using Bytes = std::vector<uint8_t>;

namespace {

// Virtual milliseconds per step. Waits are written as multiples of it, and loops that watch for an
// event look once per step, so a moment they record is a multiple of 50 ms after the loop's start.
constexpr int kTick = 50;
// The spacing of the reconnection attempts, 60 ticks. It is also the delay from the noticed loss
// to the first attempt.
constexpr int kAttemptMs = 3000;

// Builds a zeroed 272-byte frame with the message code at offset 3, then writes the {offset,
// value} pairs in order, so a later pair wins over an earlier one. Offsets are used as given and
// must stay below 272.
Bytes Frame(int code, std::vector<std::pair<int, int>> bytes = {}) {
  Bytes f(272, 0);
  f[3] = static_cast<uint8_t>(code);
  for (auto [at, v] : bytes) f[static_cast<std::size_t>(at)] = static_cast<uint8_t>(v);
  return f;
}

// Takes its first argument by value and appends to that copy, so calls can be nested and a named
// vector passed in stays unchanged.
Bytes Join(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// An accepted login result carrying the server token 0x5A 0xA5.
Bytes LoginAccepted() { return Frame(mj::MSG_LOGIN, {{15, 1}, {260, 0x5A}, {261, 0xA5}}); }

// A ten-byte SOCKS5 reply: version, reply code, reserved byte, address type 1, four address bytes
// and the port high byte first. A rep of 0 grants the connection; the tests use 1 and 5 as
// refusals.
Bytes ConnectReplyIpv4(int rep = 0) { return {5, static_cast<uint8_t>(rep), 0, 1, 127, 0, 0, 1, 0x1F, 0x40}; }

// Reads the code at offset 3 of each whole 272-byte frame. A shorter tail adds nothing to the
// list, so bytes of the handshake such as the four-byte greeting give an empty result.
std::vector<int> Codes(const Bytes& bytes) {
  std::vector<int> out;
  for (std::size_t at = 0; at + 272 <= bytes.size(); at += 272) out.push_back(bytes[at + 3]);
  return out;
}

TEST(ProxyRequestTest, TheConnectRequestCarriesTheAddressAndThePortHighByteFirst) {
  // 8000 is 0x1F40 and 8100 is 0x1FA4, so the two ports differ in the last byte alone, and a
  // swapped byte order would fail both lines.
  EXPECT_EQ(mj::ProxyConnectRequest("10.0.0.1", 8000), (Bytes{5, 1, 0, 1, 0x0A, 0, 0, 1, 0x1F, 0x40}));
  EXPECT_EQ(mj::ProxyConnectRequest("10.0.0.1", 8100), (Bytes{5, 1, 0, 1, 0x0A, 0, 0, 1, 0x1F, 0xA4}));
  EXPECT_EQ(mj::ProxyConnectRequest("255.0.128.9", 65535), (Bytes{5, 1, 0, 1, 255, 0, 128, 9, 0xFF, 0xFF}));
  // Too few or too many parts, a part above 255, letters, an empty part, a trailing blank and a
  // sign must each throw, so that no request is built from a half-understood address.
  for (const char* bad : {"", "10.0.0", "10.0.0.1.2", "10.0.0.256", "a.b.c.d", "10..0.1", "10.0.0.1 ", "-1.0.0.1"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(mj::ProxyConnectRequest(bad, 8000), plat::RuntimeError);
  }
}

TEST(ProxyRequestTest, CredentialsAreCountedInBytesOfThePeersCodePage) {
  EXPECT_EQ(mj::ProxyAuthRequest("bob", "hello"), (Bytes{1, 3, 'b', 'o', 'b', 5, 'h', 'e', 'l', 'l', 'o'}));
  // The name is two characters but four bytes in GBK and six in UTF-8. The expected length byte 4
  // therefore shows that the count is taken after the conversion.
  const Bytes gbkName = plat::Utf8ToGbk("张三");
  ASSERT_EQ(gbkName.size(), 4u);
  const Bytes request = mj::ProxyAuthRequest("张三", "");
  EXPECT_EQ(request, Join(Join({1, 4}, gbkName), {0}));
  // One length byte can hold at most 255. The longest name gives 1 version byte + 1 length + 255
  // name bytes + 1 zero password length = 258; one byte more must throw rather than wrap the
  // length to 0.
  EXPECT_EQ(mj::ProxyAuthRequest(std::string(255, 'u'), "").size(), 258u);
  EXPECT_THROW(mj::ProxyAuthRequest(std::string(256, 'u'), ""), plat::RuntimeError);
  std::string longPassword;
  for (int i = 0; i < 128; ++i) longPassword += "密";
  EXPECT_THROW(mj::ProxyAuthRequest("bob", longPassword), plat::RuntimeError) << "128 characters, 256 bytes";
}

// A table client started through the proxy at 127.0.0.1:1080 for the game
// server 10.0.0.1:8000, with a lobby window.
class ProxyClientTest : public testsupport::TableClientFixture {
 protected:
  void SetUp() override {
    TableClientFixture::SetUp();
    ASSERT_TRUE(lobby.Bind("Quorrin山庄"));
    // The recorder replaces the message box. It saves the text and, at the same index in
    // stateAtBox, the socket's state at that moment; read after the test step, the state could no
    // longer show whether the socket was closed before the box or after it.
    plat::InstallMsgBoxRecorder([this](const plat::MsgBoxRecord& r) {
      msgBoxes.push_back(r);
      stateAtBox.push_back(LastSocket().State());
      // Runs a test's action while the box counts as open, which is how a window message handled
      // during a modal box is imitated.
      if (duringBox) duringBox();
      return 0;
    });
  }
  void LoadProxied(const std::string& user = "bob", const std::string& password = "hello") {
    // Fields 3 and 4 name the game server that the CONNECT request must carry, while fields 7 to
    // 10 give the proxy's address, port and credentials. The socket itself is expected to go to
    // the proxy.
    ASSERT_FALSE(Load(PlayerLine(
        {{3, "10.0.0.1"}, {4, "8000"}, {6, "5"}, {7, "127.0.0.1"}, {8, "1080"}, {9, user}, {10, password}})));
  }
  // The socket reaches the proxy; returns what the client sent then.
  Bytes ReachProxy() {
    // Accepting changes the socket's state; the tick then lets the client notice it and send its
    // greeting. Taking the sent bytes also empties the record, so the next look shows new bytes
    // alone.
    LastSocket().Accept();
    loop.Advance(kTick);
    return LastSocket().TakeSent();
  }
  // A client loaded anew, connected to the proxy with its greeting sent.
  void SetUpFresh() {
    // The reconnection is stopped and the form destroyed before the shared state is reset, so
    // whatever they leave in it is cleared as well. The box records are emptied too, which lets
    // one test run many cases with exact counts.
    mj::StopReconnection();
    form.reset();
    mj::ResetAllSharedState();
    msgBoxes.clear();
    stateAtBox.clear();
    LoadProxied();
    ReachProxy();
  }
  // No time passes here: the client judges the reply as the bytes arrive, and its next request is
  // already among the sent bytes when the call returns. An empty result means that it is waiting
  // for more or has given up.
  Bytes Reply(const Bytes& bytes) {
    LastSocket().PeerSend(bytes);
    return LastSocket().TakeSent();
  }

  plat::MessageWindow lobby;
  std::vector<int> stateAtBox;
  std::function<void()> duringBox;
};

TEST_F(ProxyClientTest, TheHandshakeRunsOnceTheProxyIsReached) {
  LoadProxied();
  EXPECT_EQ(LastSocket().host, "127.0.0.1");
  EXPECT_EQ(LastSocket().port, 1080);
  EXPECT_EQ(mj::TunnelOpen, 0);
  // A full second passes with the socket still connecting, so a greeting sent on a timer instead
  // of on the connection would show up here.
  loop.Advance(20 * kTick);
  EXPECT_TRUE(LastSocket().TakeSent().empty()) << "nothing before the proxy is reached";
  // Version 5 and two offered methods: 0 for no authentication and 2 for user name and password.
  EXPECT_EQ(ReachProxy(), (Bytes{5, 2, 0, 2}));
  EXPECT_EQ(mj::ProxyStep, 2);
  EXPECT_EQ(mj::WatchdogOn, -1);
}

TEST_F(ProxyClientTest, RepliesAreJudgedByTheTable) {
  // Replies and requests are paired by index, so both lists need the same length; an empty request
  // means that the client must send nothing to that reply.
  struct Case {
    const char* name;
    std::vector<Bytes> replies;   // in order, each answering the request before it
    std::vector<Bytes> requests;  // what each reply makes the client send
    const char* message;          // nullptr: the tunnel opens
  };
  // The table is built before a client is loaded, when the real login frame is not yet available.
  // The loop swaps this one-byte marker for it; no request can equal the marker, since they begin
  // with 1 or 5.
  const Bytes login = {0xFF};  // stands for the login frame, which goes out at once
  const Bytes auth = mj::ProxyAuthRequest("bob", "hello");
  const Bytes connect = mj::ProxyConnectRequest("10.0.0.1", 8000);
  const std::vector<Case> cases = {
      {"no authentication", {{5, 0}, ConnectReplyIpv4()}, {connect, login}, nullptr},
      {"user name and password", {{5, 2}, {1, 0}, ConnectReplyIpv4()}, {auth, connect, login}, nullptr},
      {"no acceptable method", {{5, 0xFF}}, {{}}, "请求代理失败！"},
      {"not version 5", {{4, 0}}, {{}}, "请求代理失败！"},
      {"authentication refused", {{5, 2}, {1, 1}}, {auth, {}}, "代理服务器用户验证失败！"},
      {"connect refused", {{5, 0}, ConnectReplyIpv4(5)}, {connect, {}}, "通过代理连接主站失败！"},
      {"unknown address type", {{5, 0}, {5, 0, 0, 9}}, {connect, {}}, "通过代理连接主站失败！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUpFresh();
    for (std::size_t i = 0; i < c.replies.size(); ++i) {
      // The login frame is copied before the reply is delivered. Equality therefore also shows
      // that the frame was complete before the tunnel opened and went out unchanged.
      const Bytes expected =
          c.requests[i] == login ? Bytes(mj::LoginFrame.data(), mj::LoginFrame.data() + 272) : c.requests[i];
      EXPECT_EQ(Reply(c.replies[i]), expected) << i;
    }
    if (c.message) {
      ASSERT_EQ(msgBoxes.size(), 1u);
      EXPECT_EQ(msgBoxes[0].text, c.message);
      EXPECT_EQ(stateAtBox[0], plat::kSockClosed) << "the attempt is over before the box";
      EXPECT_EQ(mj::TunnelOpen, 0);
    } else {
      EXPECT_TRUE(msgBoxes.empty());
      EXPECT_EQ(mj::TunnelOpen, -1);
      // TimerBong drives the scheduler, which has to be running once the tunnel is open for later
      // frames to be sent and read.
      EXPECT_TRUE(form->TimerBong.Enabled());
      EXPECT_EQ(form->Sysmsg[0].List(0), "连接代理服务器成功！");
      EXPECT_EQ(mj::LoginFrame[3], mj::MSG_LOGIN);
      loop.Advance(4 * kTick);
      EXPECT_TRUE(LastSocket().TakeSent().empty()) << "the login frame only, and once";
    }
  }
}

TEST_F(ProxyClientTest, RepliesSplitAtAnyBytePositionAreGatheredWhole) {
  const std::vector<Bytes> replies = {{5, 2}, {1, 0}, ConnectReplyIpv4()};
  for (std::size_t r = 0; r < replies.size(); ++r) {
    // The cut runs from 1 to size - 1, so both pieces hold at least one byte. With replies of 2, 2
    // and 10 bytes that makes 1 + 1 + 9 = 11 fresh handshakes.
    for (std::size_t cut = 1; cut < replies[r].size(); ++cut) {
      SCOPED_TRACE(std::to_string(r) + " cut at " + std::to_string(cut));
      SetUpFresh();
      for (std::size_t i = 0; i < r; ++i) Reply(replies[i]);
      const Bytes& reply = replies[r];
      // A partial reply must draw no answer. With r = 2 and cut = 4 the client gets 5, 0, 0, 1 and
      // has to wait for the other six bytes before it opens the tunnel.
      EXPECT_TRUE(Reply(Bytes(reply.begin(), reply.begin() + static_cast<long>(cut))).empty());
      Reply(Bytes(reply.begin() + static_cast<long>(cut), reply.end()));
      for (std::size_t i = r + 1; i < replies.size(); ++i) Reply(replies[i]);
      EXPECT_TRUE(msgBoxes.empty());
      EXPECT_EQ(mj::TunnelOpen, -1);
    }
  }
}

TEST_F(ProxyClientTest, TheServersFirstFrameJoinedToTheConnectReplyArrivesAligned) {
  // The reply's length depends on its address type: 10 bytes for IPv4, 5 + 13 + 2 = 20 for this
  // domain name with its length byte, and 4 + 16 + 2 = 22 for IPv6. The client has to work it out
  // to find where the server's stream starts.
  Bytes domain = {5, 0, 0, 3, 13};
  for (char ch : std::string("proxy.example")) domain.push_back(static_cast<uint8_t>(ch));
  domain.insert(domain.end(), {0x1F, 0x40});
  Bytes ipv6 = {5, 0, 0, 4};
  ipv6.insert(ipv6.end(), 16, 0xEE);
  ipv6.insert(ipv6.end(), {0x1F, 0x40});
  for (const Bytes& reply : {ConnectReplyIpv4(), domain, ipv6}) {
    SCOPED_TRACE(reply[3]);
    SetUpFresh();
    Reply({5, 0});
    Reply(Join(reply, LoginAccepted()));
    // Exactly one frame may be left in the receive ring. If the 22-byte reply were taken for a
    // 10-byte one, 12 bytes of it would stay in front and every later frame would be read out of
    // step.
    EXPECT_EQ(mj::ReceiveWaitingBytes(), 272);
    loop.Advance(2 * kTick);
    EXPECT_EQ(mj::g_bCanRecon, -1) << "the login result was read from its first byte";
    EXPECT_EQ(mj::ServerToken[0], 0x5A);
  }
}

TEST_F(ProxyClientTest, AThousandAndTwentyFourBytesBeforeAReplyEndTheProcess) {
  SetUpFresh();
  EXPECT_NO_THROW(LastSocket().PeerSend(Bytes(1023, 7))) << "1,023 bytes: judged, refused";
  SetUpFresh();
  // The fixture turns the end of the process into a ProcessEnded exception. One byte separates the
  // two outcomes: 1,023 bytes are still judged as a reply, 1,024 are fatal.
  EXPECT_THROW(LastSocket().PeerSend(Bytes(1024, 7)), ProcessEnded);
  // The refusal in the first half may have shown a box, but SetUpFresh emptied the record since,
  // so this speaks of the fatal case alone.
  EXPECT_TRUE(msgBoxes.empty());
}

TEST_F(ProxyClientTest, AnUnreachableOrSilentProxyEndsTheAttempt) {
  LoadProxied();
  LastSocket().Refuse();
  loop.Advance(kTick);
  ASSERT_EQ(msgBoxes.size(), 1u);
  EXPECT_EQ(msgBoxes[0].text, "连接代理服务器失败！");
  EXPECT_EQ(LastSocket().State(), plat::kSockClosed);
  // The pending mark must be gone after a failure, so that the finished attempt is not judged
  // again and the lobby's next order starts a clean one.
  EXPECT_FALSE(mj::ProxyConnectPending);

  mj::MainWndProc({mj::LOBBY_CONNECT, 0, 0});
  // Stops one tick short of the limit, where the socket must still be connecting; the two ticks
  // that follow cross the limit and must close it.
  loop.Advance(mj::kConnectLimitMs - kTick);
  EXPECT_EQ(LastSocket().State(), plat::kSockConnecting);
  loop.Advance(2 * kTick);
  EXPECT_EQ(LastSocket().State(), plat::kSockClosed) << "given up after the connect time limit";
  EXPECT_EQ(msgBoxes.size(), 2u);
}

TEST_F(ProxyClientTest, AHandshakeThatStopsFailsWithinTheConnectLimitAsARefusalWould) {
  // The message depends on the step that was left waiting: the method reply, the authentication
  // reply or the CONNECT reply. A stalled step reports the same text as a refusal at that step.
  struct Case {
    const char* what;
    std::vector<Bytes> replies;  // what the proxy sends before it stops
    bool closes;                 // it closes the connection (else it falls silent)
    const char* message;
  };
  const std::vector<Case> cases = {
      {"silent after the greeting", {}, false, "请求代理失败！"},
      {"silent after half the method reply", {{5}}, false, "请求代理失败！"},
      {"silent after part of the authentication reply", {{5, 2}, {1}}, false, "代理服务器用户验证失败！"},
      {"silent after part of the CONNECT reply", {{5, 0}, {5, 0, 0, 1, 127}}, false, "通过代理连接主站失败！"},
      {"silent with the CONNECT reply one byte short",
       {{5, 0}, {5, 0, 0, 1, 127, 0, 0, 1, 0x1F}},
       false,
       "通过代理连接主站失败！"},
      {"closed after the greeting", {}, true, "请求代理失败！"},
      {"closed mid-reply", {{5, 0}, {5, 0, 0}}, true, "通过代理连接主站失败！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUpFresh();
    for (const Bytes& reply : c.replies) Reply(reply);
    testing::internal::CaptureStderr();
    if (c.closes) {
      LastSocket().PeerClose();
      loop.Advance(kTick);
    } else {
      // The limit counts from the start of the connect, not from the last reply. Started at 0 and
      // now at 50, a 10,000 ms limit gives an advance of 9,900 to reach 9,950; two more ticks pass
      // the deadline.
      loop.Advance(mj::ConnectStartedMs + mj::kConnectLimitMs - kTick - loop.NowMs());
      EXPECT_TRUE(msgBoxes.empty()) << "nothing before the limit";
      EXPECT_EQ(LastSocket().State(), plat::kSockConnected);
      loop.Advance(2 * kTick);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(msgBoxes.size(), 1u);
    EXPECT_EQ(msgBoxes[0].text, c.message);
    EXPECT_EQ(stateAtBox[0], plat::kSockClosed) << "the attempt is over before the box";
    EXPECT_NE(err.find(c.closes ? "proxy at 127.0.0.1:1080 closed the connection during the handshake"
                                : "proxy at 127.0.0.1:1080 did not complete the handshake within 10 s"),
              std::string::npos)
        << err;
    EXPECT_EQ(mj::TunnelOpen, 0);
    // A time limit or close handler left armed would fire again within this span and add a second
    // box.
    loop.Advance(3 * mj::kConnectLimitMs);
    EXPECT_EQ(msgBoxes.size(), 1u) << "said once";
  }
  // The lobby's next connect order tries again, and a proxy that answers in
  // time opens the tunnel.
  mj::MainWndProc({mj::LOBBY_CONNECT, 0, 0});
  ReachProxy();
  Reply({5, 0});
  // ReachProxy has used one tick, so the CONNECT reply arrives two ticks before the limit. The
  // long wait after it shows that opening the tunnel ends the time limit.
  loop.Advance(mj::kConnectLimitMs - 3 * kTick);
  Reply(ConnectReplyIpv4());
  EXPECT_EQ(mj::TunnelOpen, -1);
  loop.Advance(3 * mj::kConnectLimitMs);
  // The one box is left from the last case of the loop, so the successful attempt added none.
  EXPECT_EQ(msgBoxes.size(), 1u);
  EXPECT_EQ(LastSocket().State(), plat::kSockConnected) << "an open tunnel has no time limit";
}

TEST_F(ProxyClientTest, LeavingTheTableDuringTheHandshakeSaysNothing) {
  SetUpFresh();
  Reply({5, 0});
  mj::MainWndProc({mj::LOBBY_LEAVE, 0, 0});
  // Leaving closes the socket in the middle of the handshake. Waiting twice the limit shows that
  // neither that close nor the abandoned attempt's time limit is later reported as a failure.
  loop.Advance(2 * mj::kConnectLimitMs);
  EXPECT_TRUE(msgBoxes.empty());
  EXPECT_EQ(LastSocket().State(), plat::kSockClosed);
}

TEST_F(ProxyClientTest, ANewAttemptReplacesTheOneStillConnecting) {
  LoadProxied();
  mj::ConnectViaProxy(form->Winsock1);
  mj::ConnectViaProxy(form->Winsock1);
  // One connect comes from loading the client and two from the calls above, all on the same
  // socket.
  EXPECT_EQ(LastSocket().connects, 3);
  LastSocket().Accept();
  // Each replaced attempt that still waited for the connection would send its own greeting within
  // these ten ticks.
  loop.Advance(10 * kTick);
  EXPECT_EQ(LastSocket().TakeSent(), (Bytes{5, 2, 0, 2})) << "one greeting on the connection";
  Reply({5, 0});
  Reply(ConnectReplyIpv4());
  loop.Advance(mj::kConnectLimitMs);
  EXPECT_EQ(LastSocket().State(), plat::kSockConnected) << "no earlier attempt timed out over it";
  EXPECT_TRUE(msgBoxes.empty());
}

TEST_F(ProxyClientTest, BytesThatNoRequestAwaitsAreDropped) {
  LoadProxied();
  LastSocket().PeerSend({5, 0});  // before the greeting
  EXPECT_EQ(ReachProxy(), (Bytes{5, 2, 0, 2}));
  // Had the early bytes been kept, they would be taken for the method reply as soon as the
  // greeting was out, and the real replies would be judged one step late.
  EXPECT_EQ(mj::ProxyWritePos, 0);
}

}  // namespace

namespace {

TEST(ReconnectFrameTest, TheFrameIsACopyWithCodeTokenAndResumeId) {
  mj::ResetAllSharedState();
  mj::LoginFrame.Fill(0);
  mj::LoginFrame[3] = mj::MSG_LOGIN;
  mj::LoginFrame[16] = 'a';
  // Offset 267 lies directly below the resume id at 268 to 271, so its value shows whether writing
  // the id spills over to the left.
  mj::LoginFrame[267] = 0x77;
  mj::ServerToken[0] = 0x5A;
  mj::ServerToken[1] = 0xA5;
  mj::ResumeId = 0x1234ABCD;
  const mj::MessageFrame frame = mj::BuildReconnectFrame(mj::LoginFrame);
  // The literal number pins the code that goes over the wire, so renumbering the constant would be
  // noticed here.
  EXPECT_EQ(frame[3], 28);
  EXPECT_EQ(frame[260], 0x5A);
  EXPECT_EQ(frame[261], 0xA5);
  // The resume id is written low byte first, unlike the proxy's port: 0x1234ABCD becomes CD AB 34
  // 12.
  EXPECT_EQ((Bytes{frame[268], frame[269], frame[270], frame[271]}), (Bytes{0xCD, 0xAB, 0x34, 0x12}));
  EXPECT_EQ(frame[16], 'a');
  EXPECT_EQ(frame[267], 0x77);
  EXPECT_EQ(mj::LoginFrame[3], mj::MSG_LOGIN) << "the login frame stays the login frame";
  EXPECT_EQ(mj::LoginFrame[260], 0);
  mj::ResumeId = 0xFFFFFFFF;
  const mj::MessageFrame all = mj::BuildReconnectFrame(mj::LoginFrame);
  EXPECT_EQ((Bytes{all[268], all[269], all[270], all[271]}), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
  // This test has no fixture to clean up after it, so it clears the shared frame, token and id
  // itself before other tests run.
  mj::ResetAllSharedState();
}

// A client logged in directly (or through the proxy) whose connection is then
// lost; the lobby window is there.
class ReconnectTest : public ProxyClientTest {
 protected:
  void LogIn() {
    LastSocket().Accept();
    // A direct client sends its login from a scheduler step some ticks after the connection.
    // Through the proxy the login leaves with the CONNECT reply, so the proxied tests do not use
    // this helper.
    loop.Advance(4 * kTick);
    ASSERT_EQ(Codes(LastSocket().TakeSent()), std::vector<int>{mj::MSG_LOGIN});
    LastSocket().PeerSend(LoginAccepted());
    loop.Advance(2 * kTick);
    ASSERT_EQ(mj::g_bCanRecon, -1);
  }
  // Returns once the loss is noticed and the reconnection form is loaded but before the first
  // attempt, so a connect count taken right after it is the base for the whole series.
  void LoseConnection() {
    LastSocket().PeerClose();
    loop.Advance(2 * kTick);  // the watchdog notices
    ASSERT_NE(mj::frmReconnect(), nullptr);
    ASSERT_EQ(mj::ServerLinkUp, 0);
  }
  // The count runs on over the socket's whole life, so the tests compare differences and not
  // totals.
  int Connects() { return LastSocket().connects; }
};

TEST_F(ReconnectTest, AServerThatNeverAcceptsGetsTwentyOneAttemptsThreeSecondsApart) {
  ASSERT_FALSE(Load(PlayerLine()));
  LogIn();
  mj::ResumeId = 0x1234ABCD;
  LoseConnection();
  const int before = Connects();
  std::vector<int64_t> attempts;
  // Twenty-one attempts need 63 s. The loop runs for 70 s, long enough for a 22nd attempt at 66 s
  // to be caught.
  for (int t = 0; t < 70000; t += kTick) {
    const int n = Connects();
    loop.Advance(kTick);
    if (Connects() != n) attempts.push_back(loop.NowMs());
  }
  ASSERT_EQ(attempts.size(), 21u);
  // The loop records at most one attempt per tick; this total rules out two connects within the
  // same tick.
  EXPECT_EQ(Connects() - before, 21);
  for (std::size_t i = 1; i < attempts.size(); ++i) EXPECT_EQ(attempts[i] - attempts[i - 1], kAttemptMs) << i;
  ASSERT_NE(mj::frmOtherExit(), nullptr);
  EXPECT_EQ(mj::frmOtherExit()->Label1.Caption(), "网络已断开,请退出大厅重新登陆游戏");
  EXPECT_TRUE(mj::frmOtherExit()->Visible());
  EXPECT_TRUE(msgBoxes.empty());
  EXPECT_EQ(mj::frmReconnect(), nullptr) << "unloaded when it gives up";
  EXPECT_EQ(mj::g_bCanRecon, 0);
  EXPECT_TRUE(LastSocket().TakeSent().empty());
  mj::UnloadFrmOtherExit();

  // The lobby's next connect order logs in afresh, and a second loss retries again.
  mj::MainWndProc({mj::LOBBY_CONNECT, 0, 0});
  LogIn();
  LoseConnection();
  loop.Advance(kAttemptMs + kTick);
  // 21 attempts of the first series + 1 connect ordered by the lobby + 1 attempt of the new series
  // = 23.
  EXPECT_EQ(Connects() - before, 23);
  LastSocket().Accept();
  loop.Advance(4 * kTick);
  const Bytes sent = LastSocket().TakeSent();
  ASSERT_EQ(Codes(sent), std::vector<int>{mj::MSG_RECONNECT}) << "the first frame of the connection";
  EXPECT_EQ(sent[260], 0x5A);
  EXPECT_EQ(sent[261], 0xA5);
  EXPECT_EQ((Bytes{sent[268], sent[269], sent[270], sent[271]}), (Bytes{0xCD, 0xAB, 0x34, 0x12}));
  // Waits out a whole interval, at whose end another attempt would be due if the open connection
  // had not ended the series.
  loop.Advance(kAttemptMs);
  EXPECT_EQ(mj::frmReconnect(), nullptr) << "connected: unloaded at the next tick";
  EXPECT_EQ(Connects() - before, 23) << "no further attempt";
  LastSocket().PeerSend(Frame(mj::MSG_RECONNECT_RESULT, {{15, 1}}));
  loop.Advance(2 * kTick);
  EXPECT_EQ(mj::ServerLinkUp, -1);
  EXPECT_EQ(mj::Reconnected, -1);
}

// Every attempt of the series is refused at once (directly) or by the proxy's
// CONNECT reply: the system line keeps telling of the reconnection, the
// failures go to standard error, and the first connect outside a series shows
// the failure again.
TEST_F(ReconnectTest, TheSystemLineTellsOfTheReconnectionWhileItsAttemptsFail) {
  // The direct pass has to come last, because the steps after the loop use the client that it
  // leaves behind.
  for (const bool proxied : {true, false}) {
    SCOPED_TRACE(proxied ? "through the proxy" : "direct");
    mj::StopReconnection();
    form.reset();
    mj::ResetAllSharedState();
    if (proxied) {
      LoadProxied();
      ReachProxy();
      Reply({5, 2});
      Reply({1, 0});
      Reply(ConnectReplyIpv4());
      LastSocket().PeerSend(LoginAccepted());
      loop.Advance(2 * kTick);
    } else {
      ASSERT_FALSE(Load(PlayerLine()));
      LogIn();
    }
    LoseConnection();
    testing::internal::CaptureStderr();
    int failed = 0;
    std::vector<std::string> lines;
    for (int t = 0; t < 70000; t += kTick) {
      // A socket in the connecting state marks a new attempt. It is failed at once, so the next
      // pass does not meet and count the same attempt again.
      if (LastSocket().State() == plat::kSockConnecting) {
        if (proxied) {
          LastSocket().Accept();
          loop.Advance(kTick);
          if (LastSocket().TakeSent() == Bytes{5, 2, 0, 2}) {
            Reply({5, 0});
            Reply(ConnectReplyIpv4(1));
          }
        } else {
          LastSocket().Refuse();
        }
        ++failed;
      }
      loop.Advance(kTick);
      // The line is sampled after each step once an attempt has failed, so a failure text that
      // showed for a single tick would be caught too.
      if (failed > 0 && form->Sysmsg[0].ListCount() > 0) lines.push_back(form->Sysmsg[0].List(0));
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(failed, 21);
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines) ASSERT_EQ(line, "正在重新连接服务器...");
    EXPECT_NE(err.find(proxied ? "proxy: " : "cannot reach the game server"), std::string::npos) << err;
    EXPECT_TRUE(msgBoxes.empty());
    ASSERT_NE(mj::frmOtherExit(), nullptr) << "the series gave up";
    mj::UnloadFrmOtherExit();
  }
  // Not retried (the direct client's connect order): the failure shows.
  mj::MainWndProc({mj::LOBBY_CONNECT, 0, 0});
  LastSocket().Refuse();
  loop.Advance(4 * kTick);
  EXPECT_EQ(form->Sysmsg[0].List(0), "连接服务器失败！");
}

TEST_F(ReconnectTest, AFrameCutOffByTheLossIsDroppedAndWholeFramesAndQueuedFramesStay) {
  ASSERT_FALSE(Load(PlayerLine()));
  LogIn();
  // The scheduler is held while the stream breaks: a whole frame and the start
  // of another wait in the ring, a keep-alive in the send ring.
  form->TimerBong.SetEnabled(false);
  // Leaves 272 + 100 bytes in the receive ring, the last 100 being the start of a frame whose rest
  // will not come.
  LastSocket().PeerSend(Join(Frame(mj::MSG_IGNORED), Bytes(100, 0xEE)));
  // The keep-alive timer is stopped and its handler called by hand, which puts exactly one frame
  // in the send ring.
  form->TimerKeepAlive.SetEnabled(false);
  mj::TimerKeepAlive_Timer();
  ASSERT_EQ(mj::SendWaitingBytes(), 272);
  LastSocket().PeerClose();
  form->TimerBong.SetEnabled(true);
  loop.Advance(2 * kTick);
  ASSERT_NE(mj::frmReconnect(), nullptr);
  loop.Advance(kAttemptMs + kTick);
  // The remainder is checked instead of a count, since the whole frame may have been read by now.
  // A leftover of 100 bytes would shift each frame of the new connection by that much.
  EXPECT_EQ(mj::ReceiveWaitingBytes() % 272, 0) << "the partial frame went";
  EXPECT_EQ(mj::SendWaitingBytes(), 272);
  LastSocket().Accept();
  loop.Advance(4 * kTick);
  EXPECT_EQ(Codes(LastSocket().TakeSent()), std::vector<int>{mj::MSG_RECONNECT}) << "the keep-alive waits";
  LastSocket().PeerSend(Frame(mj::MSG_RECONNECT_RESULT, {{15, 1}}));
  loop.Advance(6 * kTick);
  EXPECT_EQ(mj::Reconnected, -1) << "the new stream is read in step";
  // The server's acceptance releases the frame queued before the loss; it is sent once and after
  // the reconnect frame.
  EXPECT_EQ(Codes(LastSocket().TakeSent()), std::vector<int>{mj::MSG_KEEP_ALIVE});
}

TEST_F(ReconnectTest, LeavingDuringTheAttemptsStopsThem) {
  for (uint32_t order : {mj::LOBBY_LEAVE, mj::LOBBY_CLOSE}) {
    SCOPED_TRACE(order);
    mj::StopReconnection();
    form.reset();
    mj::ResetAllSharedState();
    ASSERT_FALSE(Load(PlayerLine()));
    LogIn();
    LoseConnection();
    loop.Advance(kAttemptMs);
    const int before = Connects();
    mj::MainWndProc({order, 0, 0});
    // Five intervals would bring further attempts if the order had left the series running.
    loop.Advance(5 * kAttemptMs);
    EXPECT_EQ(Connects(), before);
    EXPECT_EQ(mj::frmReconnect(), nullptr);
    EXPECT_EQ(mj::g_bCanRecon, 0);
  }
}

TEST_F(ReconnectTest, ThroughTheProxyAHandshakeCutOffIsAFailedAttemptOfTheSeries) {
  LoadProxied();
  ReachProxy();
  Reply({5, 2});
  Reply({1, 0});
  Reply(ConnectReplyIpv4());
  LastSocket().PeerSend(LoginAccepted());
  loop.Advance(2 * kTick);
  ASSERT_EQ(mj::g_bCanRecon, -1);
  LoseConnection();
  loop.Advance(kAttemptMs + kTick);
  // Taken while the attempt is under way and thus includes it; the next attempt must come at its
  // usual time and add exactly one.
  const int first = Connects();
  EXPECT_EQ(ReachProxy(), (Bytes{5, 2, 0, 2}));
  Reply({5, 0});
  // Four of the CONNECT reply's ten bytes arrive before the close, so the failure belongs to the
  // CONNECT step and is reported with that step's text.
  Reply({5, 0, 0, 1});
  testing::internal::CaptureStderr();
  LastSocket().PeerClose();
  loop.Advance(kTick);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(msgBoxes.empty());
  EXPECT_EQ(form->Sysmsg[0].List(0), "正在重新连接服务器...") << "the line keeps telling of the reconnection";
  EXPECT_NE(err.find("closed the connection during the handshake"), std::string::npos) << err;
  EXPECT_NE(err.find("proxy: 通过代理连接主站失败！"), std::string::npos) << err;
  loop.Advance(kAttemptMs);
  EXPECT_EQ(Connects(), first + 1) << "the series goes on";
  EXPECT_NE(mj::frmReconnect(), nullptr);
}

TEST_F(ReconnectTest, ThroughTheProxyARefusedConnectIsAFailedAttemptWithoutABox) {
  LoadProxied();
  ReachProxy();
  Reply({5, 2});
  Reply({1, 0});
  EXPECT_EQ(Codes(Reply(ConnectReplyIpv4())), std::vector<int>{mj::MSG_LOGIN});
  LastSocket().PeerSend(LoginAccepted());
  loop.Advance(2 * kTick);
  ASSERT_EQ(mj::g_bCanRecon, -1);
  mj::ResumeId = 0x01020304;
  LoseConnection();
  const int before = Connects();
  int refused = 0;
  for (int t = 0; t < 70000; t += kTick) {
    if (LastSocket().State() == plat::kSockConnecting) {
      LastSocket().Accept();
      loop.Advance(kTick);
      // Counts an attempt when the client greets the proxy. That this count and the number of
      // connects are both 21 shows that each attempt got as far as the handshake.
      if (LastSocket().TakeSent() == Bytes{5, 2, 0, 2}) {
        Reply({5, 0});
        Reply(ConnectReplyIpv4(1));
        ++refused;
      }
    }
    loop.Advance(kTick);
  }
  EXPECT_EQ(refused, 21);
  EXPECT_EQ(Connects() - before, 21);
  EXPECT_TRUE(msgBoxes.empty());
  ASSERT_NE(mj::frmOtherExit(), nullptr);
  mj::UnloadFrmOtherExit();

  // A new series succeeds: the tunnel carries the reconnect frame first.
  mj::MainWndProc({mj::LOBBY_CONNECT, 0, 0});
  ReachProxy();
  Reply({5, 0});
  Reply(ConnectReplyIpv4());
  LastSocket().PeerSend(LoginAccepted());
  loop.Advance(2 * kTick);
  LoseConnection();
  loop.Advance(kAttemptMs + kTick);
  EXPECT_EQ(ReachProxy(), (Bytes{5, 2, 0, 2}));
  // Queues a keep-alive in the middle of the handshake. Sent at this point it would reach the
  // proxy as part of the SOCKS5 exchange, so it must stay in the send ring.
  mj::TimerKeepAlive_Timer();
  loop.Advance(4 * kTick);
  EXPECT_TRUE(LastSocket().TakeSent().empty()) << "a queued keep-alive waits for the reconnect frame";
  Reply({5, 0});
  const Bytes frame = Reply(ConnectReplyIpv4());
  ASSERT_EQ(Codes(frame), std::vector<int>{mj::MSG_RECONNECT});
  // The id 0x01020304 set before the first series goes out low byte first and has survived the new
  // login.
  EXPECT_EQ((Bytes{frame[268], frame[269], frame[270], frame[271]}), (Bytes{4, 3, 2, 1}));
  loop.Advance(kAttemptMs);
  EXPECT_EQ(mj::frmReconnect(), nullptr);
}

}  // namespace

namespace {

class DirectConnectTest : public ReconnectTest {};

TEST_F(DirectConnectTest, AConnectThatFailsIsShownAndTheLobbyCanOrderAnother) {
  struct Case {
    const char* what;
    void (*peer)(testsupport::MemorySocket&);
    int64_t waitMs;
  };
  const Case cases[] = {
      {"refused", [](testsupport::MemorySocket& s) { s.Refuse(); }, 4 * kTick},
      {"accepted, then closed before the step looks",
       [](testsupport::MemorySocket& s) {
         // Both events happen before the clock moves, so the client's next step finds a closed
         // socket and must treat the attempt as failed although it was accepted.
         s.Accept();
         s.PeerClose();
       },
       4 * kTick},
      {"never answered", [](testsupport::MemorySocket&) {}, mj::kConnectLimitMs + 4 * kTick},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mj::StopReconnection();
    form.reset();
    mj::ResetAllSharedState();
    ASSERT_FALSE(Load(PlayerLine()));
    c.peer(LastSocket());
    testing::internal::CaptureStderr();
    loop.Advance(c.waitMs);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(mj::ConnectOn, 0);
    EXPECT_EQ(mj::LoginSent, 0);
    EXPECT_EQ(form->Sysmsg[0].List(0), "连接服务器失败！");
    EXPECT_NE(err.find("cannot reach the game server at 127.0.0.1:7000"), std::string::npos) << err;
    EXPECT_TRUE(LastSocket().TakeSent().empty());
    mj::MainWndProc({mj::LOBBY_CONNECT, 0, 0});
    // A full login after each failure shows that no flag of the failed attempt blocks the next
    // one.
    LogIn();
  }
}

TEST_F(DirectConnectTest, ANewConnectionsFirstFrameIsTheLogin) {
  ASSERT_FALSE(Load(PlayerLine()));
  LogIn();
  mj::MainWndProc({mj::LOBBY_CONNECT, 0, 0});
  EXPECT_FALSE(form->TimerKeepAlive.Enabled()) << "the old connection's keep-alive stops";
  mj::TimerKeepAlive_Timer();  // one already queued
  // Six seconds pass while connecting and six more once connected. The login must still be the
  // sole frame sent, so the old connection's keep-alive is neither delivered from the queue nor
  // repeated by its timer.
  loop.Advance(6000);
  LastSocket().Accept();
  loop.Advance(6000);
  EXPECT_EQ(Codes(LastSocket().TakeSent()), std::vector<int>{mj::MSG_LOGIN});
}

TEST_F(DirectConnectTest, AConnectOrderDuringTheNoticesBoxWaitsForItsReset) {
  ASSERT_FALSE(Load(PlayerLine()));
  LogIn();
  const int before = Connects();
  // The connect order arrives while the notice's box is open, before the notice has closed the old
  // connection. Carried out at once, its new connection would be closed by that reset.
  duringBox = [] { mj::MainWndProc({mj::LOBBY_CONNECT, 0, 0}); };
  LastSocket().PeerSend(Frame(mj::MSG_NOTICE));
  loop.Advance(2 * kTick);
  // Cleared so that a later box does not order another connect.
  duringBox = nullptr;
  ASSERT_EQ(msgBoxes.size(), 1u);
  EXPECT_EQ(Connects(), before + 1);
  EXPECT_EQ(LastSocket().State(), plat::kSockConnecting) << "the order ran after the reset closed the socket";
  EXPECT_EQ(mj::ConnectOn, -1);
  LogIn();
}

}  // namespace
