/*
 * Forwards socket calls to a backend that each control gets once, at construction, from the
 * installed factory. The factory must therefore be installed before the first control is made.
 * Outgoing bytes pass the state check in SendData; for incoming ones the backend calls
 * NotifyDataArrival, and the handler can then fetch them with GetData.
 */
#include "platform/socket.h"

#include "platform/errors.h"
#include "platform/event_loop.h"

namespace plat {

namespace {
SocketBackendFactory& Factory() {
  static SocketBackendFactory f;
  return f;
}

// Stands in when no factory is installed: never connects.
class NullSocket : public SocketBackend {
 public:
  void Connect(const std::string&, uint16_t) override { state_ = kSockError; }
  void Close() override { state_ = kSockClosed; }
  int State() const override { return state_; }
  std::vector<uint8_t> TakeAll() override { return {}; }
  std::size_t BytesWaiting() const override { return 0; }
  void Send(const uint8_t*, std::size_t) override {
    throw RuntimeError(ErrorCode::InvalidCall, "socket not connected");
  }

 private:
  int state_ = kSockClosed;
};
}  // namespace

void InstallSocketFactory(SocketBackendFactory factory) { Factory() = std::move(factory); }

SocketControl::SocketControl() {
  if (Factory()) backend_ = Factory()(*this);
  // Also covers a factory that returns null, so backend_ can be used without a check everywhere
  // else.
  if (!backend_) backend_ = std::make_unique<NullSocket>();
}

SocketControl::~SocketControl() = default;

void SocketControl::Connect() { backend_->Connect(RemoteHost, RemotePort); }
void SocketControl::Close() { backend_->Close(); }
int SocketControl::State() const { return backend_->State(); }
std::vector<uint8_t> SocketControl::GetData() { return backend_->TakeAll(); }
std::vector<uint8_t> SocketControl::GetData(std::size_t max) { return backend_->Take(max); }
std::size_t SocketControl::BytesReceived() const { return backend_->BytesWaiting(); }

void SocketControl::SendData(const std::vector<uint8_t>& bytes) { SendData(bytes.data(), bytes.size()); }

void SocketControl::SendData(const uint8_t* data, std::size_t n) {
  // Checked before the backend is called, so the error is the same whichever backend is in use.
  if (backend_->State() != kSockConnected)
    throw RuntimeError(ErrorCode::InvalidCall, "Wrong protocol or connection state for the requested transaction");
  backend_->Send(data, n);
}

void SocketControl::NotifyDataArrival() {
  // The count is read when the handler runs, not when the notice is made.
  if (DataArrival) RunHandler([this] { DataArrival(backend_->BytesWaiting()); });
}

void SocketControl::NotifyClosedByPeer() {
  if (OnClose) RunHandler(OnClose);
}

}  // namespace plat
