/*
 * Runs the platform layer on a clock that moves only when a test waits, blocks or advances it,
 * with in-memory sockets, recorded sounds and message boxes, and a process end that is thrown.
 * Posted events queue with a due time; handling events runs the due ones and then polls the
 * watched descriptors, while waiting moves the clock towards the next event or timer. A test plays
 * the peer on the same socket object the client's control drives, so the bytes cross between two
 * buffers. SetUp installs the backends and TearDown takes them out in reverse order.
 */
#include "support/virtual_platform.h"

#include <algorithm>
#include <climits>

#include <poll.h>

#include "platform/errors.h"
#include "platform/msgbox_for_tests.h"
#include "platform/process.h"
#include "platform/process_for_tests.h"
#include "platform/timer.h"

namespace testsupport {

void VirtualEventBackend::ProcessPendingEvents() {
  ++processCalls_;
  // Only what is waiting now: events posted by these handlers wait for the next call.
  std::vector<Event> ready;
  // Due events leave the queue before any handler runs, because a handler may call Post and a
  // deque insertion would invalidate this iterator.
  for (auto it = events_.begin(); it != events_.end();) {
    if (it->at <= now_) {
      ready.push_back(std::move(*it));
      it = events_.erase(it);
    } else {
      ++it;
    }
  }
  // The queue is in posting order, not due order. The sequence number decides between equal times,
  // which std::sort alone would leave in no fixed order.
  std::sort(ready.begin(), ready.end(),
            [](const Event& a, const Event& b) { return a.at != b.at ? a.at < b.at : a.seq < b.seq; });
  for (auto& e : ready) plat::RunHandler(e.run);
  // Indexed, with the size read again each round, since a callback may change watched_ and so
  // invalidate iterators.
  for (std::size_t i = 0; i < watched_.size(); ++i) {
    pollfd p{watched_[i]->fd, POLLIN, 0};
    if (poll(&p, 1, 0) == 1 && (p.revents & POLLIN)) {
      auto cb = watched_[i]->onReadable;  // the handler may unwatch itself
      cb();
    }
  }
}

void* VirtualEventBackend::Watch(int fd, std::function<void()> onReadable) {
  // The handle is the address of the heap object, so it stays valid when the vector grows or other
  // entries are erased.
  watched_.push_back(std::make_unique<Watched>(Watched{fd, std::move(onReadable)}));
  return watched_.back().get();
}

void VirtualEventBackend::Unwatch(void* handle) {
  for (auto it = watched_.begin(); it != watched_.end(); ++it) {
    if (it->get() == handle) {
      watched_.erase(it);
      return;
    }
  }
}

// With the clock at 1000, an event at 1005 and a limit of 1050, the clock lands on 1005 if no
// timer is due sooner. An event already due gives 1001.
void VirtualEventBackend::WaitForEvents(int64_t untilMs) {
  int64_t next = untilMs;
  for (const auto& e : events_) next = std::min(next, e.at);
  next = std::min(next, plat::NextTimerDueMs());
  // Time always moves on while waiting, so no wait loop can spin on virtual time.
  now_ = std::max(next, now_ + 1);
}

void VirtualEventBackend::Post(std::function<void()> event, int64_t delayMs) {
  events_.push_back({now_ + delayMs, ++seq_, std::move(event)});
}

void VirtualEventBackend::Advance(int64_t ms) { plat::HandleEventsUntil(now_ + ms); }

// ------------------------------------------------------------ MemorySocket

void MemorySocket::Connect(const std::string& h, uint16_t p) {
  host = h;
  port = p;
  ++connects;
  // Bytes left unread from an earlier connection are dropped; what was sent stays until TakeSent.
  inbox_.clear();
  state_ = plat::kSockConnecting;
}

void MemorySocket::Close() { state_ = plat::kSockClosed; }

std::vector<uint8_t> MemorySocket::TakeAll() {
  std::vector<uint8_t> out;
  out.swap(inbox_);
  return out;
}

std::vector<uint8_t> MemorySocket::Take(std::size_t max) {
  const std::size_t n = std::min(max, inbox_.size());
  std::vector<uint8_t> out(inbox_.begin(), inbox_.begin() + static_cast<std::ptrdiff_t>(n));
  inbox_.erase(inbox_.begin(), inbox_.begin() + static_cast<std::ptrdiff_t>(n));
  return out;
}

void MemorySocket::Send(const uint8_t* data, std::size_t n) { sent_.insert(sent_.end(), data, data + n); }

void MemorySocket::Accept() {
  if (state_ == plat::kSockConnecting) state_ = plat::kSockConnected;
}

void MemorySocket::Refuse() {
  if (state_ == plat::kSockConnecting) state_ = plat::kSockError;
}

void MemorySocket::PeerSend(const std::vector<uint8_t>& bytes) {
  inbox_.insert(inbox_.end(), bytes.begin(), bytes.end());
  // The bytes are in the inbox before the owner is told, so its handler can read them at once.
  owner_.NotifyDataArrival();
}

void MemorySocket::PeerClose() {
  state_ = plat::kSockClosed;
  owner_.NotifyClosedByPeer();
}

std::vector<uint8_t> MemorySocket::TakeSent() {
  std::vector<uint8_t> out;
  out.swap(sent_);
  return out;
}

// ---------------------------------------------------------- RecordingSound

void RecordingSound::Play(const std::string& path, bool loop) {
  // Recorded before the possible throw, so a failed attempt also appears in calls.
  calls.push_back({"play", path, loop, 0});
  if (failAll || failOn.count(path)) throw plat::RuntimeError(plat::ErrorCode::DeviceError, "cannot play " + path);
}

// --------------------------------------------------------- PlatformFixture

void PlatformFixture::SetUp() {
  plat::InstallEventBackend(&loop);
  plat::InstallFdWatcher(&loop);
  plat::InstallSoundDevice(&sound);
  plat::SetEndProcessHandler([](int code) { throw ProcessEnded{code}; });
  plat::InstallMsgBoxRecorder([this](const plat::MsgBoxRecord& r) {
    msgBoxes.push_back(r);
    const int answer = nextMsgBoxAnswer;
    // An answer serves one box only; the next box gets the default unless the test sets it again.
    nextMsgBoxAnswer = 0;
    return answer;
  });
  plat::InstallSocketFactory([this](plat::SocketControl& owner) {
    auto s = std::make_unique<MemorySocket>(owner);
    // Only a plain pointer is kept here. The control receives the ownership, so the entry is
    // usable only as long as that backend lives.
    sockets.push_back(s.get());
    return s;
  });
  plat::ForceInstanceCheckForTests(0);
}

void PlatformFixture::TearDown() {
  plat::InstallSocketFactory(nullptr);
  plat::InstallMsgBoxRecorder(nullptr);
  plat::SetEndProcessHandler(nullptr);
  plat::InstallSoundDevice(nullptr);
  plat::InstallFdWatcher(nullptr);
  plat::InstallEventBackend(nullptr);
}

MemorySocket& PlatformFixture::LastSocket() {
  if (sockets.empty()) throw std::runtime_error("no socket control was created");
  return *sockets.back();
}

}  // namespace testsupport
