// The socket control on QTcpSocket.
#include <QTcpSocket>

#include <algorithm>

#include "platform/errors.h"
#include "platform/qt/qt_parts.h"
#include "platform/socket.h"

namespace plat::qtb {

namespace {

// Moves received bytes from the QTcpSocket into an inbox, from which the owner takes them at its
// own pace. The inbox is filled before the owner is notified, so its handler can read at once. The
// owner is held by reference and must outlive this object.
class QtSocket : public SocketBackend {
 public:
  explicit QtSocket(SocketControl& owner) : owner_(owner) {
    QObject::connect(&sock_, &QTcpSocket::readyRead, [this] {
      const QByteArray chunk = sock_.readAll();
      inbox_.insert(inbox_.end(), chunk.begin(), chunk.end());
      owner_.NotifyDataArrival();
    });
    QObject::connect(&sock_, &QTcpSocket::disconnected, [this] {
      if (!closing_) owner_.NotifyClosedByPeer();
    });
    QObject::connect(&sock_, &QTcpSocket::errorOccurred, [this](QAbstractSocket::SocketError err) {
      // A peer that closes after connecting is a close, not an error.
      if (err == QAbstractSocket::RemoteHostClosedError) return;
      // Kept apart from the socket's own state, which falls back to unconnected after a failure;
      // State reports the error until the next Connect or Close.
      error_ = true;
    });
  }

  void Connect(const std::string& host, uint16_t port) override {
    error_ = false;
    inbox_.clear();
    sock_.abort();
    sock_.connectToHost(QString::fromStdString(host), port);
  }

  // The inbox is left alone, so bytes that arrived before the close can still be taken; Connect
  // discards them.
  void Close() override {
    // abort can emit disconnected before it returns; the flag keeps that from being reported as a
    // close by the peer.
    closing_ = true;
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

  std::vector<uint8_t> TakeAll() override {
    std::vector<uint8_t> out;
    out.swap(inbox_);
    return out;
  }

  std::vector<uint8_t> Take(std::size_t max) override {
    // Asking for 10 bytes with 4 waiting returns those 4, and an empty inbox gives an empty
    // vector.
    const std::size_t n = std::min(max, inbox_.size());
    std::vector<uint8_t> out(inbox_.begin(), inbox_.begin() + static_cast<std::ptrdiff_t>(n));
    inbox_.erase(inbox_.begin(), inbox_.begin() + static_cast<std::ptrdiff_t>(n));
    return out;
  }

  std::size_t BytesWaiting() const override { return inbox_.size(); }

  void Send(const uint8_t* data, std::size_t n) override {
    const qint64 w = sock_.write(reinterpret_cast<const char*>(data), static_cast<qint64>(n));
    // write returns -1 on failure, for instance when the socket is not open, and this becomes a
    // RuntimeError.
    if (w != static_cast<qint64>(n)) throw RuntimeError(ErrorCode::InvalidCall, "socket write failed");
    sock_.flush();
  }

 private:
  SocketControl& owner_;
  QTcpSocket sock_;
  std::vector<uint8_t> inbox_;
  bool error_ = false;
  bool closing_ = false;
};

}  // namespace

void InstallQtSockets() {
  InstallSocketFactory([](SocketControl& owner) { return std::make_unique<QtSocket>(owner); });
}

}  // namespace plat::qtb
