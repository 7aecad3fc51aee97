// The socket control on QTcpSocket. Received bytes are read from the network
// only as the caller takes them: Qt reads at most kReadAheadBytes ahead, and
// the rest stays in the kernel, whose full receive window holds a server that
// sends faster than the client takes frames back.
#include <QTcpSocket>

#include <algorithm>

#include "platform/errors.h"
#include "platform/qt/qt_parts.h"
#include "platform/socket.h"

namespace plat::qtb {

namespace {

// What Qt reads from the network before the caller has taken it.
constexpr qint64 kReadAheadBytes = 16 * 1024;

class QtSocket : public SocketBackend {
 public:
  explicit QtSocket(SocketControl& owner) : owner_(owner) {
    sock_.setReadBufferSize(kReadAheadBytes);
    // Qt emits this for every read from the network. Once its buffer is full
    // it stops reading, and it reads again (and emits this again) as soon as
    // its buffer has been emptied by Take: bytes left waiting are taken by the
    // caller's own next look (the scheduler looks after every frame it takes).
    QObject::connect(&sock_, &QTcpSocket::readyRead, [this] { owner_.NotifyDataArrival(); });
    QObject::connect(&sock_, &QTcpSocket::disconnected, [this] {
      if (!closing_) owner_.NotifyClosedByPeer();
    });
    QObject::connect(&sock_, &QTcpSocket::errorOccurred, [this](QAbstractSocket::SocketError err) {
      // A peer that closes after connecting is a close, not an error.
      if (err == QAbstractSocket::RemoteHostClosedError) return;
      error_ = true;
    });
  }

  // Qt's own destructor would report the connection's end to an owner that is
  // going away itself.
  ~QtSocket() override {
    closing_ = true;
    sock_.abort();
  }

  void Connect(const std::string& host, uint16_t port) override {
    error_ = false;
    kept_.clear();
    keptAt_ = 0;
    sock_.abort();
    sock_.connectToHost(QString::fromStdString(host), port);
  }

  void Close() override {
    closing_ = true;
    KeepUnread();
    sock_.abort();
    closing_ = false;
    error_ = false;
  }

  int State() const override {
    if (error_) return kSockError;
    switch (sock_.state()) {
      case QAbstractSocket::ConnectedState: return kSockConnected;
      case QAbstractSocket::HostLookupState:
      case QAbstractSocket::ConnectingState: return kSockConnecting;
      default: return kSockClosed;
    }
  }

  std::vector<uint8_t> TakeAll() override { return Take(BytesWaiting()); }

  std::vector<uint8_t> Take(std::size_t max) override {
    const std::size_t n = std::min(max, BytesWaiting());
    std::vector<uint8_t> out(n);
    const std::size_t kept = std::min(n, kept_.size() - keptAt_);
    std::copy_n(kept_.begin() + static_cast<std::ptrdiff_t>(keptAt_), kept, out.begin());
    keptAt_ += kept;
    if (keptAt_ == kept_.size()) {
      kept_.clear();
      keptAt_ = 0;
    }
    std::size_t got = kept;
    if (got < n) {
      const qint64 read = sock_.read(reinterpret_cast<char*>(out.data() + got), static_cast<qint64>(n - got));
      if (read > 0) got += static_cast<std::size_t>(read);
    }
    out.resize(got);
    return out;
  }

  std::size_t BytesWaiting() const override {
    return kept_.size() - keptAt_ + static_cast<std::size_t>(std::max<qint64>(0, sock_.bytesAvailable()));
  }

  void Send(const uint8_t* data, std::size_t n) override {
    const qint64 w = sock_.write(reinterpret_cast<const char*>(data), static_cast<qint64>(n));
    if (w != static_cast<qint64>(n)) throw RuntimeError(ErrorCode::InvalidCall, "socket write failed");
    sock_.flush();
  }

 private:
  // What the connection brought and nobody has taken yet stays to be taken
  // after the socket is closed (a peer's last frames before it hung up), until
  // the next connect. It is at most what Qt had read ahead.
  void KeepUnread() {
    const qint64 unread = sock_.bytesAvailable();
    if (unread <= 0) return;
    kept_.erase(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(keptAt_));
    keptAt_ = 0;
    const std::size_t at = kept_.size();
    kept_.resize(at + static_cast<std::size_t>(unread));
    const qint64 read = sock_.read(reinterpret_cast<char*>(kept_.data() + at), unread);
    kept_.resize(at + static_cast<std::size_t>(std::max<qint64>(0, read)));
  }

  SocketControl& owner_;
  QTcpSocket sock_;
  std::vector<uint8_t> kept_;
  std::size_t keptAt_ = 0;
  bool error_ = false;
  bool closing_ = false;
};

}  // namespace

void InstallQtSockets() {
  InstallSocketFactory([](SocketControl& owner) { return std::make_unique<QtSocket>(owner); });
}

}  // namespace plat::qtb
