// Window messages between top-level windows of different programs on this
// machine (the client and its lobby). Each window that takes messages owns one
// Unix datagram socket in a private per-user folder, named by a hash of its
// title; a message is one 12-byte datagram (number, wParam, lParam, unsigned
// 32-bit little-endian). Only datagrams from processes of the same user are heard.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace plat {

struct WindowMessage {
  uint32_t msg = 0;
  uint32_t wParam = 0;
  uint32_t lParam = 0;
  bool operator==(const WindowMessage&) const = default;
};

inline constexpr uint32_t kWmSysCommand = 0x112;
inline constexpr uint32_t kScRestore = 0xF120;
inline constexpr uint32_t kScMinimize = 0xF020;

// The folder of the window sockets, created 0700; empty when it cannot be used
// safely (not a real folder, another user's, or open to group or others).
std::string WindowSocketDir();
// File name of a title's socket: 16 lowercase hex digits of the 64-bit FNV-1a
// hash of the title's UTF-8 bytes, then ".sock".
std::string WindowSocketName(const std::string& title);
uint64_t Fnv1a64(const std::string& bytes);

// True when a window with this title takes messages now (its socket exists and
// accepts datagrams). A leftover file with no one behind it is no window.
bool FindWindowByTitle(const std::string& title);
// Posts a message to the window with this title; false when there is none.
bool PostWindowMessage(const std::string& title, const WindowMessage& m);

// The receiving end of one of our own windows.
class MessageWindow {
 public:
  MessageWindow() = default;
  ~MessageWindow();
  MessageWindow(const MessageWindow&) = delete;
  MessageWindow& operator=(const MessageWindow&) = delete;

  // Binds the socket for the title (replacing a stale file of that name); false
  // when the folder cannot be used or another live window holds the title.
  bool Bind(const std::string& title);
  void Unbind();
  bool Bound() const { return fd_ >= 0; }
  const std::string& Title() const { return title_; }

  // Each message from a process of the same user, on the event loop.
  std::function<void(const WindowMessage&)> OnMessage;

  // Reads every waiting datagram and hands the accepted ones to OnMessage.
  void ReadPending();
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
  std::string title_;
  std::string path_;
  int cleanupId_ = 0;
  void* watch_ = nullptr;
};

// The event backends watch these sockets: the Qt backend with a socket notifier,
// the virtual backend by polling them whenever it handles events. A watcher
// that ends uninstalls itself: a window that outlives it (static objects end
// in either order when the process exits through exit()) unbinds without it.
struct FdWatcher {
  virtual ~FdWatcher();
  virtual void* Watch(int fd, std::function<void()> onReadable) = 0;
  virtual void Unwatch(void* handle) = 0;
};
void InstallFdWatcher(FdWatcher* watcher);

// Whether a datagram's sender (its uid from the socket credentials) may be heard.
bool SenderAllowed(uint32_t senderUid);

}  // namespace plat
