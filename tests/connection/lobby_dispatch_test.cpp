// The dispatcher's own handlers (login result, notice, reconnect result,
// plug-in routes, error route), the lobby's orders to the table window, and
// leaving the table with its exit notice, on virtual time with a recording
// lobby window on the real socket folder.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "connection/dispatcher.h"
#include "connection/exit_notice.h"
#include "connection/leave_table.h"
#include "connection/lobby_link.h"
#include "connection/window_proc.h"
#include "data/connection_state.h"
#include "data/hand_state.h"
#include "data/login_state.h"
#include "data/message_codes.h"
#include "data/player_info.h"
#include "data/prop_state.h"
#include "data/scheduler_channels.h"
#include "data/scheduler_state.h"
#include "data/seat_record.h"
#include "data/seating_state.h"
#include "data/startup_state.h"
#include "data/table_state.h"
#include "platform/errors.h"
#include "platform/text.h"
#include "platform/window_messages.h"
#include "settlement/prop_plugin.h"
#include "support/scripted_prop_component.h"
#include "support/table_client_fixture.h"
#include "window/main_form.h"
#include "window/talk_form.h"

using testsupport::PlayerLine;
using testsupport::ProcessEnded;

namespace {

// Virtual milliseconds between two scheduler ticks. The tests write their waits as multiples of
// it, so a frame or an accepted connection gets the ticks it needs without real time passing.
constexpr int kTick = 50;
constexpr uint32_t kRestore = 0xF120;
constexpr uint32_t kMinimize = 0xF020;

// Builds a zero-filled frame of 272 bytes with the message code at byte 3. Each pair is an offset
// and a value, so Frame(29, {{15, 2}}) sets byte 3 to 29 and byte 15 to 2. Values are cut to eight
// bits, and offsets are not checked, so they must stay below 272.
std::vector<uint8_t> Frame(int code, std::vector<std::pair<int, int>> bytes = {}) {
  std::vector<uint8_t> f(272, 0);
  f[3] = static_cast<uint8_t>(code);
  for (auto [at, v] : bytes) f[static_cast<std::size_t>(at)] = static_cast<uint8_t>(v);
  return f;
}

// A login result: value(1) at bytes 10-11, value(3) at bytes 14-15.
std::vector<uint8_t> LoginResult(int result, int value1 = 8, const std::string& banner = "") {
  // Both values are two bytes wide with the high byte first. Only the low bytes at 11 and 15 are
  // set, so a result of 2 is read from 0, 2, and neither argument can go above 255.
  auto f = Frame(18, {{11, value1}, {15, result}});
  // The banner starts at byte 16 and the zero fill after it marks its end. Text longer than 244
  // bytes would run into the token at bytes 260 and 261.
  for (std::size_t i = 0; i < banner.size(); ++i) f[16 + i] = static_cast<uint8_t>(banner[i]);
  return f;
}

// The lobby's window as a bare datagram socket: unlike a MessageWindow it stays
// bound when the client's process ends, so the last notices can be read.
class RecordingLobby {
 public:
  // Takes the socket path from the window title through the platform's own naming functions, so a
  // message posted to that title arrives here. The zeroed address keeps the copied path
  // terminated, and the non-blocking socket lets Take stop at an empty queue instead of hanging.
  bool Bind(const std::string& title) {
    path_ = plat::WindowSocketDir() + "/" + plat::WindowSocketName(title);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path_.c_str(), sizeof addr.sun_path - 1);
    fd_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    return fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  }
  // Closing a Unix socket leaves its path in the folder, so the path is removed as well. The
  // descriptor is then set to -1, which makes a second call do nothing, as when the destructor
  // runs after a test has already unbound the lobby.
  void Unbind() {
    if (fd_ < 0) return;
    close(fd_);
    unlink(path_.c_str());
    fd_ = -1;
  }
  ~RecordingLobby() { Unbind(); }
  // Empties the socket and returns the messages in order of arrival, so each call sees only what
  // came since the one before. After Unbind it returns an empty list.
  std::vector<plat::WindowMessage> Take() {
    std::vector<plat::WindowMessage> out;
    uint8_t b[12];
    // One message is one datagram of 12 bytes. An empty queue makes recv return -1, which ends the
    // loop.
    while (fd_ >= 0 && recv(fd_, b, sizeof b, 0) == 12) {
      auto u32 = [&](int at) {
        // Each field is four bytes, low byte first: 0x12, 0x01, 0, 0 gives 0x112. The bytes are
        // widened to unsigned before the shift, because shifting a promoted int by 24 could reach
        // its sign bit.
        return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
      };
      out.push_back({u32(0), u32(4), u32(8)});
    }
    return out;
  }

 private:
  int fd_ = -1;
  std::string path_;
};

struct FakePlugin : testsupport::ScriptedPropComponent {
  void Rec_MSG(mj::PropFrameBytes& frame) override {
    codes.push_back(frame[3]);
    if (throwOnRec) throw std::runtime_error("broken plug-in");
  }
  std::vector<int> codes;
  bool throwOnRec = false;
};

// Each test starts at a table whose login frame has gone out and whose result is still awaited,
// with the sent bytes and the lobby's messages already emptied. A test that needs the login
// finished must clear LoginSent itself or feed in a LoginResult.
class LobbyDispatchTest : public testsupport::TableClientFixture {
 protected:
  void SetUp() override {
    TableClientFixture::SetUp();
    // The lobby is bound before the client loads, so that notices sent from the first moment on
    // have a socket to arrive at.
    ASSERT_TRUE(lobby.Bind("Quorrin山庄"));
    ASSERT_FALSE(Load(PlayerLine()));
    Connect();
  }
  // Completes a connection attempt that is already under way: accepts it, gives the client four
  // ticks to send its login, then discards the login frame and the notices so later checks start
  // from nothing. After a close, an Order(LOBBY_CONNECT) has to come first.
  void Connect() {
    LastSocket().Accept();
    loop.Advance(4 * kTick);
    ASSERT_EQ(mj::LoginSent, -1);
    LastSocket().TakeSent();
    Messages();
  }
  // Runs the loop until the frame has been dispatched (two ticks after arrival).
  void Receive(const std::vector<uint8_t>& frame) {
    LastSocket().PeerSend(frame);
    loop.Advance(2 * kTick);
  }
  // Returns true when handling the frame ended the process, which the tests see as a ProcessEnded
  // exception, and keeps the exit code in endStatus. The client's objects survive, so one test can
  // go through several endings.
  bool ReceiveEnds(const std::vector<uint8_t>& frame) {
    // The tick that ended the process did not switch the scheduler on again.
    form->TimerBong.SetEnabled(true);
    try {
      Receive(frame);
    } catch (const ProcessEnded& e) {
      endStatus = e.code;
      return true;
    }
    return false;
  }
  int endStatus = -1;  // the exit status of the last ReceiveEnds that ended
  // An order of the lobby, delivered through the table window's socket.
  void Order(uint32_t msg, uint32_t wParam = 0) {
    // Posting fails unless a window is bound under the form's caption, so the assertion also
    // proves that the table window is listening.
    ASSERT_TRUE(plat::PostWindowMessage(form->Caption(), {msg, wParam, 0}));
    loop.Advance(1);
  }
  // What the lobby received since the last call.
  std::vector<plat::WindowMessage> Messages() { return lobby.Take(); }
  static plat::WindowMessage Notice(uint32_t m) { return {m, 0, 0}; }
  static plat::WindowMessage Command(uint32_t c) { return {0x112, c, 0}; }
  // Counts the frames with code 16 in the bytes sent so far, without removing them. It steps by
  // whole frames, so the buffer must begin at a frame boundary; an incomplete frame at the end is
  // left out.
  int QuitFrames() {
    int n = 0;
    const auto& sent = LastSocket().sent();
    for (std::size_t at = 0; at + 272 <= sent.size(); at += 272) n += sent[at + 3] == 16;
    return n;
  }

  // As a fixture member it is destroyed after TearDown, so the title stays bound while the client
  // is being taken down, unless the test has unbound it.
  RecordingLobby lobby;
};

using Msgs = std::vector<plat::WindowMessage>;

// ------------------------------------------------------------- dispatcher

TEST_F(LobbyDispatchTest, EveryFrameButTheReconnectResultRenewsTheToken) {
  struct Case {
    int code;
    int b260, b261;
    int token0, token1;
  };
  // The rows build on each other. Code 29 carries 9, 9 but must leave the 3, 4 of the row before
  // in place, and code 19 then shows that renewal still works. Byte 15 is 1 so that the reconnect
  // result counts as a success and does not end the client.
  const Case cases[] = {{26, 1, 2, 1, 2}, {50, 3, 4, 3, 4}, {29, 9, 9, 3, 4}, {19, 5, 6, 5, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Receive(Frame(c.code, {{15, 1}, {260, c.b260}, {261, c.b261}}));
    EXPECT_EQ(mj::ServerToken[0], c.token0);
    EXPECT_EQ(mj::ServerToken[1], c.token1);
  }
}

TEST_F(LobbyDispatchTest, AnAcceptedLoginConnectsTheTable) {
  struct Case {
    const char* name;
    int value1;
    bool fast;
    std::string banner;
    int replyLimit;
    std::string adPage;  // "-": unchanged
    bool bannerShown;
  };
  // The limit is the low four bits of value(1): 0x1A is 16 + 10, so the limit is 10, and 8 stays
  // 8. Fast mode gives 0 for the same 0x1A.
  const Case cases[] = {
      {"limit from the low four bits", 0x1A, false, "", 10, "-", false},
      {"fast mode has no limit", 0x1A, true, "", 0, "-", false},
      {"a web banner", 8, false, "http://ad.example/b", 8, "http://ad.example/b.gamead", true},
      {"no other kind of address", 8, false, "file:///etc/passwd", 8, "-", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each pass first puts the state at odds with the expected outcome, so a field the login
    // result failed to touch would show up, even after an earlier pass had set it correctly.
    mj::FastMode = c.fast ? -1 : 0;
    mj::AdPageUrl = "old";
    mj::LoginSent = -1;
    mj::HandNumber = 3;
    mj::RunningTotal[2] = 40;
    mj::HoldPropArm = -1;
    mj::HoldCode21 = -1;
    form->WebBrowser1.SetVisible(false);
    form->TimerKeepAlive.SetEnabled(false);
    Receive(LoginResult(1, c.value1, c.banner));
    EXPECT_EQ(mj::ReplyLimit, c.replyLimit);
    EXPECT_EQ(mj::AdPageUrl, c.adPage == "-" ? "old" : c.adPage);
    EXPECT_EQ(form->WebBrowser1.Visible(), c.bannerShown);
    if (c.bannerShown) {
      EXPECT_EQ(form->WebBrowser1.LocationURL(), c.banner);
    }
    // The address is stored in every case, including the file address, which is neither shown in
    // the browser nor used for the ad page.
    EXPECT_EQ(mj::BannerUrl, c.banner);
    EXPECT_EQ(Messages(), Msgs{Notice(mj::GAME_CONNECTED)});
    EXPECT_TRUE(form->TimerKeepAlive.Enabled());
    EXPECT_EQ(mj::LoginSent, 0);
    EXPECT_EQ(mj::HandNumber, 0);
    EXPECT_EQ(mj::RunningTotal[2], 0);
    EXPECT_EQ(mj::HoldPropArm, 0);
    EXPECT_EQ(mj::HoldCode21, 0);
    EXPECT_EQ(mj::ShuffleArmed, -1);
    EXPECT_EQ(mj::ServerLinkUp, -1);
    EXPECT_EQ(mj::g_bCanRecon, -1);
    EXPECT_EQ(mj::AutoBossLimit, 2);
    // The count is one in every pass although the loop logs in four times: an accepted login
    // starts the message lists afresh instead of adding to them.
    ASSERT_EQ(form->Sysmsg[0].ListCount(), 1);
    EXPECT_EQ(form->Sysmsg[0].List(0), "连接服务器成功！");
    ASSERT_EQ(form->Sysmsg[1].ListCount(), 1);
    // A search that may match only at position 0 is a test for the beginning of the line; what
    // follows the greeting is left open.
    EXPECT_EQ(form->Sysmsg[1].List(0).rfind("欢迎进入Velmora麻将 ", 0), 0u);
  }
}

TEST_F(LobbyDispatchTest, ARefusedLoginEndsTheClient) {
  // Result 2 has a line of its own. The values 0 and 7 stand for the remaining results, which
  // share the general one.
  const std::pair<int, const char*> cases[] = {{2, "启动游戏失败，请重新在大厅就座后进入游戏！"},
                                               {0, "验证错误，请重新登陆游戏！"},
                                               {7, "验证错误，请重新登陆游戏！"}};
  for (auto [result, line] : cases) {
    SCOPED_TRACE(result);
    EXPECT_TRUE(ReceiveEnds(LoginResult(result)));
    ASSERT_EQ(form->Sysmsg[0].ListCount(), 1);
    EXPECT_EQ(form->Sysmsg[0].List(0), line);
    EXPECT_EQ(Messages(), (Msgs{Notice(mj::GAME_CONNECTING), Command(kRestore)}));
    EXPECT_TRUE(form->TimerKeepAlive.Enabled());
  }
}

TEST_F(LobbyDispatchTest, ANoticeIsShownAndTheTableLeft) {
  const std::vector<uint8_t> text = plat::Utf8ToGbk("本桌已解散");
  // A notice without text still opens its message box, with an empty string, and leaves the table
  // in the same way.
  for (bool empty : {false, true}) {
    SCOPED_TRACE(empty);
    auto f = Frame(22);
    if (!empty) std::copy(text.begin(), text.end(), f.begin() + 16);
    mj::InGame = -1;
    mj::ContinueCountdownOn = -1;
    form->SetWindowState(plat::kWindowNormal);
    Messages();  // the restored table window minimises the lobby window
    msgBoxes.clear();
    const int64_t blocked = loop.blockedMs();
    Receive(f);
    // The two seconds are counted as blocked time on the virtual clock, taken as a difference
    // because the counter keeps running from pass to pass.
    EXPECT_EQ(loop.blockedMs() - blocked, 2000);
    ASSERT_EQ(msgBoxes.size(), 1u);
    EXPECT_EQ(msgBoxes[0].text, empty ? "" : "本桌已解散");
    EXPECT_EQ(msgBoxes[0].caption, "Velmora麻将");
    EXPECT_EQ(mj::InGame, 0);
    EXPECT_EQ(mj::ContinueCountdownOn, 0);
    EXPECT_EQ(mj::WatchdogOn, 0);
    EXPECT_EQ(LastSocket().State(), plat::kSockClosed);
    EXPECT_EQ(form->WindowState(), plat::kWindowMinimized);
    EXPECT_EQ(Messages(), Msgs{Command(kRestore)});
    // The client waits for the lobby's next connect order.
    Order(mj::LOBBY_CONNECT);
    LastSocket().Accept();
    loop.Advance(4 * kTick);
    LastSocket().TakeSent();
    Messages();
  }
}

TEST_F(LobbyDispatchTest, TheReconnectResult) {
  Receive(Frame(29, {{15, 1}}));
  EXPECT_EQ(mj::Reconnected, -1);
  EXPECT_EQ(mj::ServerLinkUp, -1);
  EXPECT_EQ(mj::SendOn, -1);
  EXPECT_EQ(form->Sysmsg[0].List(0), "正在重连服务器，请等待...！");
  EXPECT_TRUE(msgBoxes.empty());

  // Result 1 only writes a line and lets sending go on. Result 2 shows a message box, restores the
  // lobby window and ends the process.
  EXPECT_TRUE(ReceiveEnds(Frame(29, {{15, 2}})));
  ASSERT_EQ(msgBoxes.size(), 1u);
  EXPECT_EQ(msgBoxes[0].text, "重连服务器失败，退出后请重新入座！");
  EXPECT_EQ(msgBoxes[0].caption, mj::kAppTitle);
  EXPECT_EQ(Messages(), Msgs{Command(kRestore)});
}

// An impossible frame (here a player-information count of 2^31) ends the
// client through the error route: never with the status of a normal end, and
// with the error and the message code on standard error.
TEST_F(LobbyDispatchTest, TheErrorRouteEndsWithTheErrorsStatusAndOneLine) {
  testing::internal::CaptureStderr();
  // The count is four bytes from byte 163, high byte first, so 0x80 there makes 2147483648, one
  // more than a signed 32-bit integer can hold. That gives the overflow error.
  const bool ended = ReceiveEnds(Frame(mj::MSG_PLAYER_INFO, {{6, 15}, {163, 0x80}}));
  // The capture is closed before the first assertion, since a failing ASSERT returns at once and
  // would leave standard error redirected.
  const std::string err = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(ended);
  EXPECT_EQ(endStatus, static_cast<int>(plat::ErrorCode::Overflow));
  EXPECT_EQ(err.rfind("run-time error 6 while handling message code 20: ", 0), 0u) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_EQ(Messages(), Msgs{Command(kRestore)});
}

TEST_F(LobbyDispatchTest, PluginFramesReachOnlyARunningPlugin) {
  // The test keeps its own shared pointer, so the recorded calls can still be read after the
  // client has dropped the plug-in.
  auto plugin = std::make_shared<FakePlugin>();
  mj::PropPlugin = plugin;
  for (int state : {0, 1}) {
    SCOPED_TRACE(state);
    mj::Prop_GameDllState = state;
    mj::ScoreInfoReady = 0;
    plugin->codes.clear();
    // Codes 26 and 19 are mixed in to show that they are not passed on even while the plug-in
    // runs.
    for (int code : {44, 45, 46, 26, 50, 19}) Receive(Frame(code));
    EXPECT_EQ(plugin->codes, state ? (std::vector<int>{44, 45, 46, 50}) : std::vector<int>{});
    EXPECT_EQ(mj::ScoreInfoReady, state ? -1 : 0);
  }
  // A plug-in that throws is switched off for good; the client goes on.
  plugin->throwOnRec = true;
  EXPECT_FALSE(ReceiveEnds(Frame(50)));
  EXPECT_EQ(mj::Prop_GameDllState, -1);
  EXPECT_EQ(mj::PropPlugin, nullptr);
  EXPECT_EQ(plugin->Count("InitExit 0"), 1);
  EXPECT_TRUE(Messages().empty());
  Receive(Frame(50));
  // Four codes from the pass with state 1 and one from the call that threw; the last frame adds
  // none.
  EXPECT_EQ(plugin->codes.size(), 5u);  // never called again
  mj::Prop_GameDllState = 0;
}

// ------------------------------------------------------------ lobby orders

TEST_F(LobbyDispatchTest, QueryCloseAndLeaveAgainstTheTableState) {
  struct Case {
    const char* name;
    uint32_t order;
    bool loginSent, inGame, connected;
    Msgs answer;
    bool quits, resets;
  };
  // A query is only answered. A close is refused while a login is pending, which is reported ahead
  // of a running hand, or while a hand is played. A leave goes through in both situations. The
  // quit frame goes out only on a connected socket, but the table is reset either way.
  const Case cases[] = {
      {"query idle", mj::LOBBY_QUERY, false, false, true, {Notice(mj::GAME_IDLE)}, false, false},
      {"query playing", mj::LOBBY_QUERY, true, true, true, {Notice(mj::GAME_PLAYING)}, false, false},
      {"close, login pending", mj::LOBBY_CLOSE, true, true, true, {Notice(mj::GAME_LOGIN_PENDING)}, false, false},
      {"close, playing", mj::LOBBY_CLOSE, false, true, true, {Notice(mj::GAME_PLAYING)}, false, false},
      {"close, idle", mj::LOBBY_CLOSE, false, false, true, {Notice(mj::GAME_IDLE)}, true, true},
      {"close, not connected", mj::LOBBY_CLOSE, false, false, false, {Notice(mj::GAME_IDLE)}, false, true},
      {"leave, playing", mj::LOBBY_LEAVE, true, true, true, {Notice(mj::GAME_IDLE)}, true, true},
      {"leave, not connected", mj::LOBBY_LEAVE, false, false, false, {Notice(mj::GAME_IDLE)}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A row that resets the table closes the socket, so the next row that needs a connection has
    // to make a new one.
    if (c.connected && LastSocket().State() != plat::kSockConnected) {
      Order(mj::LOBBY_CONNECT);
      Connect();
    }
    if (!c.connected) LastSocket().PeerClose();
    mj::LoginSent = c.loginSent ? -1 : 0;
    mj::InGame = c.inGame ? -1 : 0;
    mj::WatchdogOn = -1;
    mj::SeatRecord[1].name = "bob";
    LastSocket().TakeSent();
    Order(c.order);
    // Long enough for the pause after the quit frame to run out, so the reset has happened before
    // the checks.
    loop.Advance(1000);
    EXPECT_EQ(Messages(), c.answer);
    EXPECT_EQ(QuitFrames(), c.quits ? 1 : 0);
    EXPECT_EQ(mj::SeatRecord[1].name.empty(), c.resets);
    EXPECT_EQ(mj::WatchdogOn == 0, c.resets);
    if (c.resets) {
      EXPECT_EQ(LastSocket().State(), plat::kSockClosed);
    }
  }
}

TEST_F(LobbyDispatchTest, WithTheLobbyGoneOrdersAreNotAnswered) {
  lobby.Unbind();
  mj::SeatRecord[1].name = "bob";
  Order(mj::LOBBY_QUERY);
  Order(mj::LOBBY_CLOSE);
  EXPECT_EQ(mj::SeatRecord[1].name, "bob") << "a close with no lobby does nothing at all";
  EXPECT_EQ(QuitFrames(), 0);
  Order(mj::LOBBY_LEAVE);
  loop.Advance(1000);
  EXPECT_EQ(QuitFrames(), 1) << "a leave still quits";
  EXPECT_TRUE(mj::SeatRecord[1].name.empty());
  // A lobby that has a title but no window ends the process here, whereas with a blank title the
  // same two calls simply return.
  EXPECT_THROW(mj::RestoreLobbyWindow(), ProcessEnded);
  EXPECT_THROW(mj::MinimizeLobbyWindow(), ProcessEnded);
}

TEST_F(LobbyDispatchTest, ABlankLobbyTitleMeansThereIsNoLobby) {
  plat::MessageWindow untitled;  // some other window without a title
  ASSERT_TRUE(untitled.Bind(""));
  std::vector<plat::WindowMessage> seen;
  untitled.OnMessage = [&](const plat::WindowMessage& m) { seen.push_back(m); };
  mj::LobbyWindowTitle = "  ";
  EXPECT_FALSE(mj::LobbyWindowExists());
  mj::RestoreLobbyWindow();
  mj::MinimizeLobbyWindow();
  mj::NotifyLobby(mj::GAME_IDLE);
  mj::LobbyWindowTitle = "";
  Order(mj::LOBBY_QUERY);
  Order(mj::LOBBY_LEAVE);
  loop.Advance(1000);
  // Fetches whatever is still waiting in the socket; without it an unread message would slip past
  // the check.
  untitled.ReadPending();
  EXPECT_TRUE(seen.empty());
}

TEST_F(LobbyDispatchTest, TheConnectOrderByProxyType) {
  struct Case {
    int proxyType;
    int connects;  // further connect attempts
    int connectOn;
    int tunnelOpen;  // 0: the proxy handshake takes the received bytes
  };
  // Type 0 and type 5 both start a connection, but type 5 leaves the tunnel closed until the proxy
  // handshake is done. Type 3 makes no attempt on this socket.
  for (const Case& c : {Case{0, 1, -1, -1}, Case{5, 1, 0, 0}, Case{3, 0, 0, -1}}) {
    SCOPED_TRACE(c.proxyType);
    mj::ProxyType = c.proxyType;
    mj::ConnectOn = 0;
    mj::LoginSent = 0;
    mj::TunnelOpen = 0;
    mj::AnNiuPressed[2] = -1;
    form->Number.SetVisible(true);
    const int before = LastSocket().connects;
    const int stateBefore = LastSocket().State();
    Order(mj::LOBBY_CONNECT);
    EXPECT_EQ(LastSocket().connects - before, c.connects);
    if (c.proxyType == 0) {
      EXPECT_EQ(stateBefore, plat::kSockConnected);
      EXPECT_EQ(LastSocket().State(), plat::kSockConnecting) << "the open socket was closed first";
      EXPECT_TRUE(form->TimerBong.Enabled());
      LastSocket().Accept();
      loop.Advance(4 * kTick);
      EXPECT_EQ(LastSocket().TakeSent().size(), 272u) << "the login frame";
      EXPECT_EQ(Messages(), Msgs{Notice(mj::GAME_CONNECTING)});
    }
    // For type 0 the connection has been accepted by now, which turns ConnectOn back to 0, so the
    // -1 of its row no longer applies.
    EXPECT_EQ(mj::ConnectOn, c.proxyType == 0 ? 0 : c.connectOn);
    EXPECT_EQ(mj::LoginSent, -1);
    EXPECT_EQ(mj::TunnelOpen, c.tunnelOpen);
    EXPECT_EQ(mj::AnNiuPressed[2], 0);
    EXPECT_FALSE(form->Number.Visible());
  }
}

TEST_F(LobbyDispatchTest, OtherMessagesGetTheWindowsOwnHandling) {
  Order(0x112, kMinimize);
  EXPECT_EQ(form->WindowState(), plat::kWindowMinimized);
  Order(0x112, kRestore);
  EXPECT_EQ(form->WindowState(), plat::kWindowNormal);
  // The table window shown again minimises the lobby window, as any restore does.
  EXPECT_EQ(Messages(), Msgs{Command(kMinimize)});
  Order(0x999);
  EXPECT_TRUE(Messages().empty());
}

// ----------------------------------------------------------------- leaving

TEST_F(LobbyDispatchTest, TheQuitFrameAndItsPause) {
  for (bool reconnected : {false, true}) {
    SCOPED_TRACE(reconnected);
    if (LastSocket().State() != plat::kSockConnected) {
      Order(mj::LOBBY_CONNECT);
      Connect();
    }
    mj::SeatRecord[0].SeatCode = 4;
    mj::ServerToken[0] = 7;
    mj::Reconnected = reconnected ? -1 : 0;
    mj::g_bCanRecon = -1;
    mj::ShufflePending = -1;
    form->ImgShuffle.SetVisible(true);
    form->TimerKeepAlive.SetEnabled(true);
    LastSocket().TakeSent();
    const int64_t t0 = loop.NowMs();
    mj::SendQuitTable();
    const int64_t paused = loop.NowMs() - t0;
    // The pause lasts just over 400 ms, or just over 800 ms after a reconnect. The upper bounds
    // allow less than one tick more.
    EXPECT_GT(paused, reconnected ? 800 : 400);
    EXPECT_LT(paused, reconnected ? 850 : 450);
    const std::vector<uint8_t> sent = LastSocket().TakeSent();
    ASSERT_EQ(sent.size(), 272u);
    // Only the code and the own seat code 4 at byte 6 may be set. ServerToken[0] was made 7
    // beforehand, so the zero expected at byte 260 proves that the quit frame carries no token.
    for (std::size_t i = 0; i < sent.size(); ++i) EXPECT_EQ(sent[i], i == 3 ? 16 : i == 6 ? 4 : 0) << "byte " << i;
    EXPECT_FALSE(form->TimerBong.Enabled());
    EXPECT_FALSE(form->TimerKeepAlive.Enabled());
    EXPECT_EQ(mj::g_bCanRecon, 0);
    EXPECT_EQ(mj::ShufflePending, 0);
    EXPECT_FALSE(form->ImgShuffle.Visible());
    // Closes the socket, which makes the second pass begin with a fresh connection.
    mj::ResetTable();
  }
}

TEST_F(LobbyDispatchTest, WhatResetTableClearsAndKeeps) {
  mj::PlayerInfoRec& p = mj::PlayerInfo[2];
  p.Nickname = "nick";
  p.Coins = 500;
  p.Wins = 3;
  p.LoginName = "carol";
  p.Tag = "tag";
  p.VoiceCode = "12";
  p.UserId = 77;
  mj::SeatRecord[2].name = "carol";
  mj::SeatRecord[2].SeatCode = 2;
  mj::SeatWealth[1] = 9;
  mj::OtherPlayerCount = 3;
  mj::TimeoutCount = 2;
  mj::HandNumber = 5;
  mj::InGame = -1;
  mj::NextHandPrepared = -1;
  mj::MustLeave = -1;
  mj::HoldCode21 = -1;
  mj::ReplyCountdownOn = -1;
  form->Nid[0].SetCaption("me");
  form->Sysmsg[1].AddItem("line");
  form->Chat.SetText("hello");
  form->lbwealth.SetVisible(true);
  form->Words.SetVisible(true);
  mj::Talk().Text1.AddItem(" old table's chat");
  mj::WallTilesShown = 40;
  mj::TableStateLoaded = -1;
  mj::PendingTableState.count = 2;
  mj::ResetTable();
  EXPECT_EQ(mj::Talk().Text1.ListCount(), 0) << "the next table must not read this one's chat";
  mj::UnloadTalk();
  EXPECT_EQ(mj::WallTilesShown, 0);
  EXPECT_EQ(mj::TableStateLoaded, 0);
  EXPECT_EQ(mj::PendingTableState.count, 0);
  EXPECT_TRUE(p.Nickname.empty());
  EXPECT_EQ(p.Coins, 0);
  EXPECT_EQ(p.Wins, 0);
  // The login name, tag, voice code and user id outlast the reset, while the nickname and the
  // score figures of the same record are cleared. The name in the seat record goes too, although
  // it held the same text.
  EXPECT_EQ(p.LoginName, "carol");
  EXPECT_EQ(p.Tag, "tag");
  EXPECT_EQ(p.VoiceCode, "12");
  EXPECT_EQ(p.UserId, 77);
  EXPECT_TRUE(mj::SeatRecord[2].name.empty());
  EXPECT_EQ(mj::SeatRecord[2].SeatCode, 0);
  EXPECT_EQ(mj::SeatWealth[1], 0);
  EXPECT_EQ(mj::OtherPlayerCount, 0);
  EXPECT_EQ(mj::TimeoutCount, 0);
  EXPECT_EQ(mj::HandNumber, 0);
  EXPECT_EQ(mj::InGame, 0);
  EXPECT_EQ(mj::NextHandPrepared, 0);
  EXPECT_EQ(mj::MustLeave, 0);
  EXPECT_EQ(mj::HoldCode21, 0);
  EXPECT_EQ(mj::ReplyCountdownOn, 0);
  EXPECT_EQ(mj::LoginSent, 0);
  EXPECT_EQ(mj::AnNiuPressed[2], -1);
  EXPECT_EQ(form->Nid[0].Caption(), "");
  EXPECT_EQ(form->Sysmsg[1].ListCount(), 0);
  EXPECT_EQ(form->Chat.Text(), "");
  EXPECT_EQ(form->lbwealth.Caption(), "0");
  EXPECT_FALSE(form->lbwealth.Visible());
  EXPECT_FALSE(form->Words.Visible());
  EXPECT_EQ(LastSocket().State(), plat::kSockClosed);
  EXPECT_EQ(form->WindowState(), plat::kWindowMinimized);
  // ResetTable on its own says nothing to the server; the quit frame comes from SendQuitTable,
  // which has to run before the socket is closed.
  EXPECT_TRUE(LastSocket().sent().empty()) << "no quit frame";
}

// Lobby orders that arrive during the leave's pause: a second close or leave
// is ignored, a connect is carried out once the leave has finished.
TEST_F(LobbyDispatchTest, OrdersDuringTheLeavePause) {
  mj::LoginSent = 0;  // the login result has come
  LastSocket().TakeSent();
  const int connects = LastSocket().connects;
  // Posted directly and not through Order, which would run the loop at once. The later orders must
  // be scheduled before the leave begins, so that 100, 150 and 200 ms all fall inside its pause of
  // at least 400 ms.
  ASSERT_TRUE(plat::PostWindowMessage(form->Caption(), {mj::LOBBY_CLOSE, 0, 0}));
  loop.Post([&] { plat::PostWindowMessage(form->Caption(), {mj::LOBBY_LEAVE, 0, 0}); }, 100);
  loop.Post([&] { plat::PostWindowMessage(form->Caption(), {mj::LOBBY_CLOSE, 0, 0}); }, 150);
  loop.Post([&] { plat::PostWindowMessage(form->Caption(), {mj::LOBBY_CONNECT, 0, 0}); }, 200);
  loop.Advance(1000);
  EXPECT_EQ(QuitFrames(), 1);
  // One idle notice answers the first close; the two ignored orders get no answer. The connecting
  // notice comes after it, once the leave is over.
  EXPECT_EQ(Messages(), (Msgs{Notice(mj::GAME_IDLE), Notice(mj::GAME_CONNECTING)}));
  EXPECT_EQ(LastSocket().connects, connects + 1) << "the connect order is not lost";
  EXPECT_EQ(LastSocket().State(), plat::kSockConnecting);
  EXPECT_EQ(mj::ConnectOn, -1);
  EXPECT_EQ(mj::LoginSent, -1);
  EXPECT_FALSE(mj::LeavingTable());
}

TEST_F(LobbyDispatchTest, TheExitNoticeButtons) {
  struct Case {
    const char* name;
    bool ok, inGame, lobbyThere;
    bool unloaded, ends, resets;
  };
  // During a hand neither button has an effect. The row without a lobby must stay last, because
  // the lobby is not bound again. There OK still resets the table, and the attempt to restore the
  // missing lobby window then ends the process.
  const Case cases[] = {
      {"OK during a hand", true, true, true, false, false, false},
      {"Cancel during a hand", false, true, true, false, false, false},
      {"OK", true, false, true, true, false, true},
      {"Cancel", false, false, true, true, false, false},
      {"OK with the lobby gone", true, false, false, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.lobbyThere) lobby.Unbind();
    mj::InGame = c.inGame ? -1 : 0;
    mj::MustLeave = 0;
    mj::SeatRecord[1].name = "bob";
    form->SetWindowState(plat::kWindowNormal);
    mj::ShowExitNotice("有玩家退出了游戏！游戏结束！");
    mj::OtherExitForm* notice = mj::frmOtherExit();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->Label1.Caption(), "有玩家退出了游戏！游戏结束！");
    EXPECT_TRUE(notice->Visible());
    EXPECT_TRUE(notice->StayOnTop());
    EXPECT_DOUBLE_EQ(notice->Left(), form->Left() + (form->Width() - notice->Width()) / 2);
    // Drops the message caused by restoring the table window above, so that only the button's own
    // messages are compared.
    Messages();
    bool ended = false;
    try {
      (c.ok ? notice->imgOK : notice->imgCancel).Click(-1);
    } catch (const ProcessEnded&) {
      ended = true;
    }
    EXPECT_EQ(ended, c.ends);
    EXPECT_EQ(mj::frmOtherExit() == nullptr, c.unloaded);
    EXPECT_EQ(mj::SeatRecord[1].name.empty(), c.resets);
    // Cancel closes the notice but keeps the table and its window as they are, and notes in
    // MustLeave that the player still has to go.
    if (!c.ok && c.unloaded) {
      EXPECT_EQ(mj::MustLeave, -1);
      EXPECT_EQ(form->WindowState(), plat::kWindowNormal);
    }
    if (c.ok && c.unloaded && !c.ends) {
      EXPECT_EQ(form->WindowState(), plat::kWindowMinimized);
      EXPECT_EQ(Messages(), Msgs{Command(kRestore)});
    }
    // A notice that ignored its button is still loaded and is removed here, so the next pass opens
    // a new one.
    if (!c.unloaded) mj::UnloadFrmOtherExit();
  }
}

}  // namespace
