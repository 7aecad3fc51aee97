// The test backends of the platform layer: virtual time, synthetic events, an
// in-memory socket peer, a recording sound device, recorded message boxes and
// an EndProcess that unwinds the test instead of ending it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/event_loop.h"
#include "platform/msgbox.h"
#include "platform/socket.h"
#include "platform/sound.h"
#include "platform/window_messages.h"

namespace testsupport {

// Thrown by EndProcess in tests.
struct ProcessEnded {
  int code;
};

class VirtualEventBackend : public plat::EventBackend, public plat::FdWatcher {
 public:
  // Watched sockets are polled each time events are handled.
  void* Watch(int fd, std::function<void()> onReadable) override;
  void Unwatch(void* handle) override;

  int64_t NowMs() override { return now_; }
  void ProcessPendingEvents() override;
  void WaitForEvents(int64_t untilMs) override;
  void BlockMs(int64_t ms) override {
    now_ += ms;
    blockedMs_ += ms;
  }

  // Queues a synthetic event, handled by the first DoEvents at or after now + delay.
  void Post(std::function<void()> event, int64_t delayMs = 0);
  // Runs the loop (events and timers) for ms of virtual time.
  void Advance(int64_t ms);
  int64_t blockedMs() const { return blockedMs_; }
  std::size_t pending() const { return events_.size(); }
  int processCalls() const { return processCalls_; }

 private:
  struct Event {
    int64_t at;
    uint64_t seq;
    std::function<void()> run;
  };
  int64_t now_ = 1000;  // not zero: code that tests "time > 0" must not be fooled
  int64_t blockedMs_ = 0;
  uint64_t seq_ = 0;
  int processCalls_ = 0;
  std::deque<Event> events_;
  struct Watched {
    int fd;
    std::function<void()> onReadable;
  };
  std::vector<std::unique_ptr<Watched>> watched_;
};

// The far end of one socket control.
class MemorySocket : public plat::SocketBackend {
 public:
  explicit MemorySocket(plat::SocketControl& owner) : owner_(owner) {}
  void Connect(const std::string& host, uint16_t port) override;
  void Close() override;
  int State() const override { return state_; }
  std::vector<uint8_t> TakeAll() override;
  std::vector<uint8_t> Take(std::size_t max) override;
  std::size_t BytesWaiting() const override { return inbox_.size(); }
  void Send(const uint8_t* data, std::size_t n) override;

  // The peer's side.
  void Accept();                                     // a pending connect succeeds
  void Refuse();                                     // a pending connect fails (state 9)
  void PeerSend(const std::vector<uint8_t>& bytes);  // arrives as one DataArrival
  void PeerClose();
  std::vector<uint8_t> TakeSent();
  const std::vector<uint8_t>& sent() const { return sent_; }
  std::string host;
  uint16_t port = 0;
  int connects = 0;

 private:
  plat::SocketControl& owner_;
  int state_ = plat::kSockClosed;
  std::vector<uint8_t> inbox_;
  std::vector<uint8_t> sent_;
};

class RecordingSound : public plat::SoundDevice {
 public:
  struct Call {
    std::string what;  // "play", "stop", "volume"
    std::string path;
    bool loop = false;
    int volume = 0;
  };
  void Play(const std::string& path, bool loop) override;
  void Stop() override { calls.push_back({"stop", "", false, 0}); }
  void SetVolume(int v) override { calls.push_back({"volume", "", false, v}); }
  std::vector<Call> calls;
  std::set<std::string> failOn;  // paths whose Play raises the device error
  bool failAll = false;
};

// Installs every test backend for the duration of a test.
class PlatformFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The socket backend of the most recently created socket control.
  MemorySocket& LastSocket();
  std::vector<MemorySocket*> sockets;

  VirtualEventBackend loop;
  RecordingSound sound;
  std::vector<plat::MsgBoxRecord> msgBoxes;
  int nextMsgBoxAnswer = 0;  // 0: default answer
};

}  // namespace testsupport
