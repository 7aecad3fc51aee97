// The socket control on the system's TCP sockets under Qt's socket notifiers,
// against real peers on the loopback: a peer that sends far more than the
// client takes is held back by TCP, every byte is still taken in order, and
// what came before the peer hung up can be taken after the close; names and
// address literals connect, a refused connect is an error, a large send
// arrives whole, a name lookup that comes back late does nothing, and bytes
// left waiting do not keep the event loop awake.
#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/qt/qt_parts.h"
#include "platform/qt/qt_socket_test_access.h"
#include "platform/socket.h"

namespace {

// Byte i of the peer's stream: no period, so a lost or repeated piece of any
// length shows.
uint8_t StreamByte(uint64_t i) { return static_cast<uint8_t>((i * 0x9E3779B97F4A7C15ull) >> 56); }

// What Qt may hold ahead of the caller, with room to spare: far below what a
// flooding peer sends.
constexpr std::size_t kHeldAtMost = 64 * 1024;

// A peer on 127.0.0.1, at a port the kernel picks, that serves one
// connection on a thread of its own (Run). A peer calls Start at the end of
// its constructor and Stop first in its destructor.
class LoopbackPeer {
 public:
  LoopbackPeer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listener_, 1);
    socklen_t len = sizeof a;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
  }
  virtual ~LoopbackPeer() = default;
  uint16_t port() const { return port_; }

 protected:
  void Start() {
    thread_ = std::thread([this] {
      conn_ = ::accept(listener_, nullptr, nullptr);
      if (conn_ >= 0) Run();
    });
  }
  void Stop() {
    ::shutdown(listener_, SHUT_RDWR);
    if (conn_ >= 0) ::shutdown(conn_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    if (conn_ >= 0) ::close(conn_);
    ::close(listener_);
  }
  virtual void Run() = 0;  // with conn_ accepted

  int listener_ = -1;
  std::atomic<int> conn_{-1};
  uint16_t port_ = 0;

 private:
  std::thread thread_;
};

// One peer on 127.0.0.1: accepts one connection, sends `total` bytes of the
// stream (blocking while the client's window is full), then closes, or stays
// until it is destroyed.
class StreamPeer : public LoopbackPeer {
 public:
  explicit StreamPeer(uint64_t total, bool stay = false) : total_(total), stay_(stay) { Start(); }
  ~StreamPeer() override {
    stop_ = true;
    Stop();
  }
  uint64_t sent() const { return sent_; }

 private:
  void Run() override {
    std::vector<uint8_t> block(64 * 1024);
    while (sent_ < total_ && !stop_) {
      const std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(block.size(), total_ - sent_));
      for (std::size_t k = 0; k < n; ++k) block[k] = StreamByte(sent_ + k);
      const ssize_t w = ::send(conn_, block.data(), n, MSG_NOSIGNAL);
      if (w <= 0) return;
      sent_ += static_cast<uint64_t>(w);
    }
    while (stay_ && !stop_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ::shutdown(conn_, SHUT_WR);
  }

  uint64_t total_;
  bool stay_;
  std::atomic<uint64_t> sent_{0};
  std::atomic<bool> stop_{false};
};

// A listening socket on the loopback of one family that nobody accepts from:
// the kernel completes connects to it, and Accept tells whether one came.
// Unlistening, it refuses every connect to its port.
class Listener {
 public:
  Listener(int family, bool listening) {
    fd_ = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_storage a{};
    socklen_t len = 0;
    if (family == AF_INET6) {
      auto* a6 = reinterpret_cast<sockaddr_in6*>(&a);
      a6->sin6_family = AF_INET6;
      a6->sin6_addr = in6addr_loopback;
      len = sizeof *a6;
    } else {
      auto* a4 = reinterpret_cast<sockaddr_in*>(&a);
      a4->sin_family = AF_INET;
      a4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      len = sizeof *a4;
    }
    ok_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&a), len) == 0 && (!listening || ::listen(fd_, 4) == 0);
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&a)->sin6_port
                                     : reinterpret_cast<sockaddr_in*>(&a)->sin_port);
  }
  ~Listener() {
    for (int c : accepted_) ::close(c);
    ::close(fd_);
  }
  bool ok() const { return ok_; }
  uint16_t port() const { return port_; }
  // Ends every accepted connection with a reset.
  void ResetAll() {
    const linger abort{1, 0};
    for (int c : accepted_) {
      ::setsockopt(c, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
      ::close(c);
    }
    accepted_.clear();
  }
  // Whether a connection is waiting to be accepted (and takes it).
  bool Accept() {
    const int c = ::accept(fd_, nullptr, nullptr);
    if (c >= 0) accepted_.push_back(c);
    return c >= 0;
  }

 private:
  int fd_ = -1;
  bool ok_ = false;
  uint16_t port_ = 0;
  std::vector<int> accepted_;
};

// A peer on 127.0.0.1 that accepts one connection, reads nothing for a while
// (the client's sends pile up behind the full kernel buffers), then reads
// slowly at first and keeps everything until the connection ends.
class SlowReader : public LoopbackPeer {
 public:
  SlowReader() { Start(); }
  ~SlowReader() override { Stop(); }
  uint64_t received() const { return received_; }
  // Read only once the connection has ended or received() is as expected.
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  void Run() override {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::vector<uint8_t> block(64 * 1024);
    for (int turn = 0;; ++turn) {
      const std::size_t want = turn < 20 ? 1000 : block.size();
      const ssize_t r = ::recv(conn_, block.data(), want, 0);
      if (r <= 0) return;
      bytes_.insert(bytes_.end(), block.begin(), block.begin() + r);
      received_ += static_cast<uint64_t>(r);
      if (turn < 20) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  std::vector<uint8_t> bytes_;
  std::atomic<uint64_t> received_{0};
};

QCoreApplication& App() {
  static int argc = 1;
  static char name[] = "qt_socket_test";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

// The loop PumpUntil runs, woken by the socket's events.
QEventLoop* g_pumping = nullptr;

// Runs the Qt event loop until done() holds or limitMs pass; returns done().
// done() is looked at after every socket event and every millisecond.
bool PumpUntil(const std::function<bool()>& done, int limitMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  while (!done()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
      if (done()) loop.quit();
    });
    check.start(1);
    QTimer::singleShot(static_cast<int>(left.count()), &loop, &QEventLoop::quit);
    g_pumping = &loop;
    loop.exec();
    g_pumping = nullptr;
  }
  return true;
}

void WakePump() {
  if (g_pumping) g_pumping->quit();
}

// How often the event loop wakes while it runs for ms with nothing of its own
// to do but the one timer that ends it.
int WakeUpsOver(int ms) {
  int wakeUps = 0;
  const QMetaObject::Connection counting =
      QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, [&] { ++wakeUps; });
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
  QObject::disconnect(counting);
  return wakeUps;
}

class QtSocketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    plat::qtb::InstallQtSockets();
    socket = std::make_unique<plat::SocketControl>();
    socket->DataArrival = [this](std::size_t) {
      ++arrivals;
      WakePump();
    };
    socket->OnClose = [this] {
      ++closes;
      stateAtClose = socket->State();
      socket->Close();  // as the client's close event does
      WakePump();
    };
  }
  void TearDown() override {
    socket.reset();
    plat::InstallSocketFactory(nullptr);
    plat::qtb::DelaySocketLookupsForTests(0);
  }
  void ConnectTo(const StreamPeer& peer) {
    socket->RemoteHost = "127.0.0.1";
    socket->RemotePort = peer.port();
    socket->Connect();
    // A short stream may have come and gone with the connection's first events.
    ASSERT_TRUE(PumpUntil([this] { return socket->State() == plat::kSockConnected || closes > 0; }, 5000));
  }
  // Takes bytes in pieces of the given sizes in turn, waiting for more when
  // none wait, until `total` are in; checks each against the stream and
  // records the most that ever waited.
  void TakeAll(uint64_t total, std::vector<std::size_t> pieces) {
    std::size_t turn = 0;
    while (taken < total) {
      if (socket->BytesReceived() == 0) {
        const bool more = PumpUntil([this] { return socket->BytesReceived() > 0; }, 5000);
        ASSERT_TRUE(more) << "nothing more after " << taken << " of " << total << " bytes";
      }
      mostWaiting = std::max(mostWaiting, socket->BytesReceived());
      const std::vector<uint8_t> got = socket->GetData(pieces[turn++ % pieces.size()]);
      ASSERT_FALSE(got.empty());
      for (std::size_t k = 0; k < got.size(); ++k) ASSERT_EQ(got[k], StreamByte(taken + k)) << "byte " << taken + k;
      taken += got.size();
    }
  }

  std::unique_ptr<plat::SocketControl> socket;
  int arrivals = 0;
  int closes = 0;
  int stateAtClose = -1;
  uint64_t taken = 0;
  std::size_t mostWaiting = 0;
};

TEST_F(QtSocketTest, AFloodWaitsInTheKernelAndEveryByteIsTakenInOrder) {
  constexpr uint64_t kTotal = 256ull << 20;
  StreamPeer peer(kTotal);
  ConnectTo(peer);

  // Nothing taken: Qt reads ahead a little and stops; no more data events come
  // while the client holds what it has.
  PumpUntil([] { return false; }, 300);
  EXPECT_GT(socket->BytesReceived(), 0u);
  EXPECT_LE(socket->BytesReceived(), kHeldAtMost) << "only what the client can hold leaves the kernel";
  EXPECT_LT(peer.sent(), kTotal) << "the peer is held back";
  const int settled = arrivals;
  PumpUntil([] { return false; }, 200);
  EXPECT_EQ(arrivals, settled) << "no data events while nothing is taken";

  // One frame's worth at a time (what the ring frees per tick) and a ring's
  // room at a time: every byte comes, in order, and no more than a little
  // ever waits in the client.
  TakeAll(kTotal, {272, 34815, 272, 272, 1});
  EXPECT_EQ(taken, kTotal);
  EXPECT_LE(mostWaiting, kHeldAtMost);
}

TEST_F(QtSocketTest, WhatCameBeforeThePeerHungUpIsTakenAfterTheClose) {
  // Less than Qt reads ahead (all of it waits in the client at the close) and
  // more (the close is seen only once the rest has been taken).
  for (uint64_t total : {uint64_t{10000}, uint64_t{100000}}) {
    SCOPED_TRACE(total);
    closes = 0;
    taken = 0;
    StreamPeer peer(total);
    ConnectTo(peer);
    if (total < 16 * 1024) {
      ASSERT_TRUE(PumpUntil([this] { return closes > 0; }, 5000));
      EXPECT_EQ(stateAtClose, plat::kSockClosed) << "the peer's close is no error";
      EXPECT_EQ(socket->State(), plat::kSockClosed);
      EXPECT_EQ(socket->BytesReceived(), total) << "nothing lost at the close";
    }
    TakeAll(total, {272});
    EXPECT_TRUE(PumpUntil([this] { return closes > 0; }, 5000));
    EXPECT_EQ(socket->BytesReceived(), 0u);
  }
  // The next connection starts with nothing waiting.
  StreamPeer peer(5000);
  ConnectTo(peer);
  ASSERT_TRUE(PumpUntil([this] { return closes > 1; }, 5000));
  socket->Connect();
  EXPECT_EQ(socket->BytesReceived(), 0u);
}

TEST_F(QtSocketTest, ConnectsToNamesAndLiteralsAndFailsOnARefusal) {
  struct Case {
    const char* label;
    const char* host;
    int family;
    bool listening;
    int state;
  };
  const Case cases[] = {
      {"an IPv4 literal connects", "127.0.0.1", AF_INET, true, plat::kSockConnected},
      {"an IPv6 literal connects", "::1", AF_INET6, true, plat::kSockConnected},
      {"a host name is looked up and connects", "localhost", AF_INET, true, plat::kSockConnected},
      {"a refused connect is an error", "127.0.0.1", AF_INET, false, plat::kSockError},
      {"a refused connect to a name is an error", "localhost", AF_INET, false, plat::kSockError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Listener peer(c.family, c.listening);
    if (!peer.ok() && c.family == AF_INET6) continue;  // no IPv6 loopback here
    ASSERT_TRUE(peer.ok());
    socket->RemoteHost = c.host;
    socket->RemotePort = peer.port();
    socket->Connect();
    EXPECT_EQ(socket->State(), plat::kSockConnecting);
    ASSERT_TRUE(PumpUntil([this] { return socket->State() != plat::kSockConnecting; }, 5000));
    EXPECT_EQ(socket->State(), c.state);
    EXPECT_EQ(peer.Accept(), c.listening);
    socket->Close();
    EXPECT_EQ(socket->State(), plat::kSockClosed);
  }
}

TEST_F(QtSocketTest, ALargeSendToASlowReaderArrivesWholeAndInOrder) {
  SlowReader peer;
  socket->RemoteHost = "127.0.0.1";
  socket->RemotePort = peer.port();
  socket->Connect();
  ASSERT_TRUE(PumpUntil([this] { return socket->State() == plat::kSockConnected; }, 5000));
  // Far more than the kernel buffers take while the peer reads nothing, in
  // sends of uneven sizes.
  constexpr uint64_t kTotal = 48ull << 20;
  const std::size_t pieces[] = {1, 272, 100000, 3 << 20};
  std::vector<uint8_t> piece;
  for (uint64_t at = 0, turn = 0; at < kTotal; ++turn) {
    const std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(pieces[turn % 4], kTotal - at));
    piece.resize(n);
    for (std::size_t k = 0; k < n; ++k) piece[k] = StreamByte(at + k);
    socket->SendData(piece);
    at += n;
  }
  ASSERT_TRUE(PumpUntil([&] { return peer.received() >= kTotal; }, 20000)) << peer.received() << " of " << kTotal;
  socket->Close();
  PumpUntil([] { return false; }, 50);
  ASSERT_EQ(peer.received(), kTotal);
  const std::vector<uint8_t>& got = peer.bytes();
  for (uint64_t k = 0; k < kTotal; ++k) ASSERT_EQ(got[k], StreamByte(k)) << "byte " << k;
}

TEST_F(QtSocketTest, ANameLookupThatComesBackLateDoesNothing) {
  enum class Then { Close, ConnectElsewhere, Destroy };
  struct Case {
    const char* label;
    Then then;
  };
  const Case cases[] = {
      {"after a close", Then::Close},
      {"after a connect to another peer", Then::ConnectElsewhere},
      {"after the socket is gone", Then::Destroy},
  };
  plat::qtb::DelaySocketLookupsForTests(150);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    if (!socket) socket = std::make_unique<plat::SocketControl>();
    Listener first(AF_INET, true);
    Listener second(AF_INET, true);
    socket->RemoteHost = "localhost";
    socket->RemotePort = first.port();
    socket->Connect();
    ASSERT_EQ(socket->State(), plat::kSockConnecting);
    switch (c.then) {
      case Then::Close: socket->Close(); break;
      case Then::ConnectElsewhere:
        socket->RemoteHost = "127.0.0.1";
        socket->RemotePort = second.port();
        socket->Connect();
        break;
      case Then::Destroy: socket.reset(); break;
    }
    PumpUntil([] { return false; }, 400);
    EXPECT_FALSE(first.Accept()) << "the stale lookup connected";
    if (c.then == Then::Close) {
      EXPECT_EQ(socket->State(), plat::kSockClosed);
    }
    if (c.then == Then::ConnectElsewhere) {
      EXPECT_EQ(socket->State(), plat::kSockConnected);
      EXPECT_TRUE(second.Accept());
    }
  }
}

TEST_F(QtSocketTest, BytesLeftWaitingDoNotKeepTheLoopAwake) {
  struct Case {
    const char* label;
    uint64_t total;
  };
  const Case cases[] = {
      {"a few bytes, the peer stays", 300},
      {"a flood that fills the read-ahead", 64ull << 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    StreamPeer peer(c.total, true);
    ConnectTo(peer);
    ASSERT_TRUE(PumpUntil([this] { return socket->BytesReceived() > 0; }, 5000));
    PumpUntil([] { return false; }, 100);
    const std::size_t waiting = socket->BytesReceived();
    // A notifier left on for bytes nobody takes wakes the loop without end.
    EXPECT_LT(WakeUpsOver(300), 30);
    EXPECT_EQ(socket->BytesReceived(), waiting);
    EXPECT_EQ(socket->State(), plat::kSockConnected);
    socket->Close();
  }
}

TEST_F(QtSocketTest, APeerThatResetsTheConnectionEndsItInError) {
  Listener peer(AF_INET, true);
  socket->RemoteHost = "127.0.0.1";
  socket->RemotePort = peer.port();
  socket->Connect();
  ASSERT_TRUE(PumpUntil([this] { return socket->State() == plat::kSockConnected; }, 5000));
  ASSERT_TRUE(PumpUntil([&] { return peer.Accept(); }, 5000));
  peer.ResetAll();
  ASSERT_TRUE(PumpUntil([this] { return closes > 0; }, 5000));
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(stateAtClose, plat::kSockError);
}

}  // namespace
