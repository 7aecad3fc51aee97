// The socket control on a non-blocking TCP socket of the system, watched by
// Qt's socket notifiers (Qt Core), so that the program needs neither Qt
// Network nor the libraries that come with it. Received bytes are read from
// the network only as the caller takes them: at most kReadAheadBytes wait
// here, and the rest stays in the kernel, whose full receive window holds a
// server that sends faster than the client takes frames back.
#include <QMetaObject>
#include <QObject>
#include <QSocketNotifier>

#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/errors.h"
#include "platform/qt/qt_parts.h"
#include "platform/qt/qt_socket_test_access.h"
#include "platform/socket.h"

namespace plat::qtb {

namespace {

// What is read from the network before the caller has taken it.
constexpr std::size_t kReadAheadBytes = 16 * 1024;

std::atomic<int> g_lookupDelayMs{0};

struct Address {
  sockaddr_storage addr{};
  socklen_t len = 0;
};

// The addresses of host in getaddrinfo's order; none when it names nothing
// (with AI_NUMERICHOST: when it is no address literal).
std::vector<Address> Resolve(const std::string& host, uint16_t port, int flags) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = flags | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  std::vector<Address> out;
  if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return out;
  for (const addrinfo* a = found; a; a = a->ai_next) {
    if (a->ai_addrlen > sizeof(sockaddr_storage)) continue;
    Address one;
    std::memcpy(&one.addr, a->ai_addr, a->ai_addrlen);
    one.len = a->ai_addrlen;
    out.push_back(one);
  }
  ::freeaddrinfo(found);
  return out;
}

// Where the lookup threads hand their results to the main thread. It lives as
// long as the process, so a lookup may end at any time.
QObject* LookupContext() {
  static QObject* context = new QObject;
  return context;
}

class PosixSocket;

// All a lookup thread holds of the socket that asked. `socket` is read and
// cleared on the main thread only: a socket that closes, connects again or is
// destroyed clears it, and a result that comes back later finds no one.
struct Lookup {
  PosixSocket* socket = nullptr;
};

class PosixSocket : public SocketBackend {
 public:
  explicit PosixSocket(SocketControl& owner)
      : owner_(owner), readable_(QSocketNotifier::Read), writable_(QSocketNotifier::Write) {
    QObject::connect(&readable_, &QSocketNotifier::activated, [this] { OnReadable(); });
    QObject::connect(&writable_, &QSocketNotifier::activated, [this] { OnWritable(); });
  }

  // Reports nothing to an owner that is going away itself.
  ~PosixSocket() override { Drop(); }

  void Connect(const std::string& host, uint16_t port) override {
    Drop();
    ++generation_;
    in_.clear();
    inAt_ = 0;
    addrs_ = Resolve(host, port, AI_NUMERICHOST);
    if (!addrs_.empty()) {
      TryNextAddress();
      return;
    }
    phase_ = Phase::LookingUp;
    StartLookup(host, port);
  }

  // Abortive: what waits to be sent is dropped. What was received and not
  // taken stays, as after the peer's close.
  void Close() override {
    Drop();
    ++generation_;
    phase_ = Phase::Closed;
  }

  int State() const override {
    switch (phase_) {
      case Phase::LookingUp:
      case Phase::Connecting: return kSockConnecting;
      case Phase::Connected: return kSockConnected;
      case Phase::Failed: return kSockError;
      case Phase::Closed: break;
    }
    return kSockClosed;
  }

  std::vector<uint8_t> TakeAll() override { return Take(BytesWaiting()); }

  std::vector<uint8_t> Take(std::size_t max) override {
    const std::size_t n = std::min(max, BytesWaiting());
    const auto from = in_.begin() + static_cast<std::ptrdiff_t>(inAt_);
    std::vector<uint8_t> out(from, from + static_cast<std::ptrdiff_t>(n));
    inAt_ += n;
    if (inAt_ == in_.size()) {
      in_.clear();
      inAt_ = 0;
    }
    // Taking makes room: read again. Whatever came while reading was off is
    // reported by the notifier as soon as the loop runs.
    if (n > 0 && phase_ == Phase::Connected) readable_.setEnabled(true);
    return out;
  }

  std::size_t BytesWaiting() const override { return in_.size() - inAt_; }

  void Send(const uint8_t* data, std::size_t n) override {
    if (phase_ != Phase::Connected) throw RuntimeError(ErrorCode::InvalidCall, "socket not connected");
    if (outAt_ > 0 && outAt_ >= out_.size() / 2) {
      out_.erase(out_.begin(), out_.begin() + static_cast<std::ptrdiff_t>(outAt_));
      outAt_ = 0;
    }
    out_.insert(out_.end(), data, data + n);
    if (Flush()) return;
    // The caller is in the middle of its own work: the connection's end is
    // reported from the event loop.
    End(Phase::Failed, false);
    QMetaObject::invokeMethod(
        &context_,
        [this, generation = generation_] {
          if (generation == generation_) owner_.NotifyClosedByPeer();
        },
        Qt::QueuedConnection);
  }

  // Runs on the main thread with what the pending lookup found.
  void LookedUp(std::vector<Address> found) {
    lookup_.reset();
    addrs_ = std::move(found);
    TryNextAddress();
  }

 private:
  enum class Phase { Closed, LookingUp, Connecting, Connected, Failed };

  void StartLookup(const std::string& host, uint16_t port) {
    lookup_ = std::make_shared<Lookup>();
    lookup_->socket = this;
    QObject* const context = LookupContext();  // made here, on the main thread
    try {
      std::thread([lookup = lookup_, host, port, context] {
        if (const int ms = g_lookupDelayMs.load()) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        std::vector<Address> found = Resolve(host, port, 0);
        QMetaObject::invokeMethod(
            context,
            [lookup, found = std::move(found)]() mutable {
              if (lookup->socket) lookup->socket->LookedUp(std::move(found));
            },
            Qt::QueuedConnection);
      }).detach();
    } catch (const std::system_error&) {
      Drop();
      phase_ = Phase::Failed;
    }
  }

  // Starts a connect to each address in turn until one is under way; none
  // left is a failed connect.
  void TryNextAddress() {
    while (next_ < addrs_.size()) {
      const Address& a = addrs_[next_++];
      const int fd = ::socket(a.addr.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      if (fd < 0) continue;
      const int r = ::connect(fd, reinterpret_cast<const sockaddr*>(&a.addr), a.len);
      if (r == 0 || errno == EINPROGRESS || errno == EINTR) {
        Attach(fd);
        if (r == 0) {
          Connected();
        } else {
          phase_ = Phase::Connecting;
          writable_.setEnabled(true);
        }
        return;
      }
      ::close(fd);
    }
    addrs_.clear();
    next_ = 0;
    phase_ = Phase::Failed;
  }

  void Attach(int fd) {
    fd_ = fd;
    readable_.setSocket(fd);
    writable_.setSocket(fd);
  }

  void Connected() {
    phase_ = Phase::Connected;
    addrs_.clear();
    next_ = 0;
    writable_.setEnabled(false);
    readable_.setEnabled(true);
  }

  void OnWritable() {
    if (phase_ == Phase::Connecting) {
      int err = 0;
      socklen_t len = sizeof err;
      if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
      if (err == 0) {
        Connected();
        return;
      }
      CloseFd();
      TryNextAddress();
      return;
    }
    if (phase_ == Phase::Connected && !Flush()) End(Phase::Failed, true);
  }

  void OnReadable() {
    if (phase_ != Phase::Connected) return;
    const std::size_t room = kReadAheadBytes - BytesWaiting();
    if (room == 0) {
      readable_.setEnabled(false);
      return;
    }
    if (inAt_ > 0) {
      in_.erase(in_.begin(), in_.begin() + static_cast<std::ptrdiff_t>(inAt_));
      inAt_ = 0;
    }
    const std::size_t at = in_.size();
    in_.resize(at + room);
    ssize_t r;
    do {
      r = ::recv(fd_, in_.data() + at, room, 0);
    } while (r < 0 && errno == EINTR);
    in_.resize(at + static_cast<std::size_t>(std::max<ssize_t>(r, 0)));
    if (r > 0) {
      // Full: the kernel holds the rest until the caller takes.
      if (BytesWaiting() >= kReadAheadBytes) readable_.setEnabled(false);
      owner_.NotifyDataArrival();
    } else if (r == 0) {
      // A peer that closes after connecting is a close, not an error.
      End(Phase::Closed, true);
    } else if (errno != EAGAIN && errno != EWOULDBLOCK) {
      End(Phase::Failed, true);
    }
  }

  // Sends what is queued until the kernel takes no more; the rest goes when
  // the socket is writable again. False on a write error.
  bool Flush() {
    while (outAt_ < out_.size()) {
      const ssize_t w = ::send(fd_, out_.data() + outAt_, out_.size() - outAt_, MSG_NOSIGNAL);
      if (w > 0) {
        outAt_ += static_cast<std::size_t>(w);
      } else if (w < 0 && errno == EINTR) {
        continue;
      } else if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        break;
      } else {
        return false;
      }
    }
    if (outAt_ == out_.size()) {
      out_.clear();
      outAt_ = 0;
    }
    writable_.setEnabled(outAt_ < out_.size());
    return true;
  }

  // The connection is over; the bytes received stay to be taken until the
  // next connect. A connected socket's end is reported to the owner once.
  void End(Phase to, bool report) {
    const bool wasConnected = phase_ == Phase::Connected;
    Drop();
    phase_ = to;
    if (report && wasConnected) owner_.NotifyClosedByPeer();
  }

  void CloseFd() {
    readable_.setEnabled(false);
    writable_.setEnabled(false);
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  // Ends the connection or the connect under way without a word: the
  // notifiers off, the socket closed, a pending lookup forgotten and what
  // waits to be sent dropped.
  void Drop() {
    if (lookup_) lookup_->socket = nullptr;
    lookup_.reset();
    CloseFd();
    out_.clear();
    outAt_ = 0;
    addrs_.clear();
    next_ = 0;
  }

  SocketControl& owner_;
  QSocketNotifier readable_;
  QSocketNotifier writable_;
  // Receives the reports queued for later; what is queued goes with it.
  QObject context_;
  int fd_ = -1;
  Phase phase_ = Phase::Closed;
  // Counts connects and closes: a close report queued before the latest one
  // is stale.
  uint64_t generation_ = 0;
  std::shared_ptr<Lookup> lookup_;
  std::vector<Address> addrs_;
  std::size_t next_ = 0;
  std::vector<uint8_t> in_;
  std::size_t inAt_ = 0;
  std::vector<uint8_t> out_;
  std::size_t outAt_ = 0;
};

}  // namespace

void InstallQtSockets() {
  InstallSocketFactory([](SocketControl& owner) { return std::make_unique<PosixSocket>(owner); });
}

void DelaySocketLookupsForTests(int ms) { g_lookupDelayMs = ms; }

}  // namespace plat::qtb
