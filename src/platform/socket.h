// The socket control: one TCP connection to the game server (or the proxy).
// State: 0 closed, 6 connecting, 7 connected, 9 error. Events: DataArrival with
// the number of bytes waiting, and Close when the peer closed the connection.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plat {

enum : int { kSockClosed = 0, kSockConnecting = 6, kSockConnected = 7, kSockError = 9 };

class SocketBackend {
 public:
  virtual ~SocketBackend() = default;
  virtual void Connect(const std::string& host, uint16_t port) = 0;
  virtual void Close() = 0;
  virtual int State() const = 0;
  virtual std::vector<uint8_t> TakeAll() = 0;
  // At most max of the waiting bytes, oldest first; the rest stays waiting.
  // A backend that cannot hold bytes back hands over all of them.
  virtual std::vector<uint8_t> Take(std::size_t max) {
    (void)max;
    return TakeAll();
  }
  virtual std::size_t BytesWaiting() const = 0;
  // Queues bytes for sending; fails with a run-time error when not connected.
  virtual void Send(const uint8_t* data, std::size_t n) = 0;
};

class SocketControl {
 public:
  SocketControl();
  ~SocketControl();

  std::string RemoteHost;
  uint16_t RemotePort = 0;

  void Connect();
  void Close();
  int State() const;
  // All waiting bytes.
  std::vector<uint8_t> GetData();
  // At most max bytes; the rest keeps waiting for the next call.
  std::vector<uint8_t> GetData(std::size_t max);
  std::size_t BytesReceived() const;
  // Raises a run-time error when the socket is not connected.
  void SendData(const std::vector<uint8_t>& bytes);
  void SendData(const uint8_t* data, std::size_t n);

  std::function<void(std::size_t)> DataArrival;
  std::function<void()> OnClose;

  // Called by the backend (on the event loop).
  void NotifyDataArrival();
  void NotifyClosedByPeer();

  SocketBackend* backend() const { return backend_.get(); }

 private:
  std::unique_ptr<SocketBackend> backend_;
};

// Makes the backend for each socket control (Qt, or the in-memory peer in tests).
using SocketBackendFactory = std::function<std::unique_ptr<SocketBackend>(SocketControl&)>;
void InstallSocketFactory(SocketBackendFactory factory);

}  // namespace plat
