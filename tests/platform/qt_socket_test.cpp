// The socket control on QTcpSocket against a real peer on the loopback: a peer
// that sends far more than the client takes is held back by TCP, every byte is
// still taken in order, and what came before the peer hung up can be taken
// after the close.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "platform/qt/qt_parts.h"
#include "platform/socket.h"

namespace {

// Byte i of the peer's stream: no period, so a lost or repeated piece of any
// length shows.
uint8_t StreamByte(uint64_t i) { return static_cast<uint8_t>((i * 0x9E3779B97F4A7C15ull) >> 56); }

// What Qt may hold ahead of the caller, with room to spare: far below what a
// flooding peer sends.
constexpr std::size_t kHeldAtMost = 64 * 1024;

// One peer on 127.0.0.1: accepts one connection, sends `total` bytes of the
// stream (blocking while the client's window is full), then closes.
class StreamPeer {
 public:
  explicit StreamPeer(uint64_t total) : total_(total) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listener_, 1);
    socklen_t len = sizeof a;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Run(); });
  }
  ~StreamPeer() {
    stop_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    if (conn_ >= 0) ::shutdown(conn_, SHUT_RDWR);
    thread_.join();
    if (conn_ >= 0) ::close(conn_);
    ::close(listener_);
  }
  uint16_t port() const { return port_; }
  uint64_t sent() const { return sent_; }

 private:
  void Run() {
    conn_ = ::accept(listener_, nullptr, nullptr);
    if (conn_ < 0) return;
    std::vector<uint8_t> block(64 * 1024);
    while (sent_ < total_ && !stop_) {
      const std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(block.size(), total_ - sent_));
      for (std::size_t k = 0; k < n; ++k) block[k] = StreamByte(sent_ + k);
      const ssize_t w = ::send(conn_, block.data(), n, MSG_NOSIGNAL);
      if (w <= 0) return;
      sent_ += static_cast<uint64_t>(w);
    }
    ::shutdown(conn_, SHUT_WR);
  }

  uint64_t total_;
  int listener_ = -1;
  int conn_ = -1;
  uint16_t port_ = 0;
  std::atomic<uint64_t> sent_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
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
      socket->Close();  // as the client's close event does
      WakePump();
    };
  }
  void TearDown() override {
    socket.reset();
    plat::InstallSocketFactory(nullptr);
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

}  // namespace
