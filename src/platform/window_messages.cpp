/*
 * Turns a window title into a socket path, so the bound socket at that path is the only register
 * of which windows exist. Senders open a connected socket for one call and close it again, while a
 * receiver holds its socket from Bind to Unbind. ReadPending drains that socket when the installed
 * watcher reports it readable. The watcher is one shared pointer consulted at Bind time, so it has
 * to be installed before a window binds for that window to be watched.
 */
#include "platform/window_messages.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/event_loop.h"
#include "platform/process.h"

namespace plat {

namespace {

FdWatcher* g_watcher = nullptr;

bool MakeAddress(const std::string& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  // The path must leave room for its terminating zero: with the 108-byte array of Linux, 107 bytes
  // fit and 108 are refused.
  if (path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

std::string SocketPath(const std::string& title) {
  const std::string dir = WindowSocketDir();
  if (dir.empty()) return {};
  return dir + "/" + WindowSocketName(title);
}

// A connected datagram socket to the title's window, or -1.
int ConnectTo(const std::string& title) {
  const std::string path = SocketPath(title);
  sockaddr_un addr{};
  if (path.empty() || !MakeAddress(path, addr)) return -1;
  const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // Connecting a datagram socket delivers nothing, so it doubles as a probe; it fails when the
  // file exists but no socket is bound to it.
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Lowest byte first whatever the machine's order: 0x112 becomes 12 01 00 00.
void PutLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t GetLe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

FdWatcher::~FdWatcher() {
  if (g_watcher == this) g_watcher = nullptr;
}

void InstallFdWatcher(FdWatcher* watcher) { g_watcher = watcher; }

uint64_t Fnv1a64(const std::string& bytes) {
  uint64_t h = 14695981039346656037ull;
  // The unsigned char keeps bytes of 128 and up from being sign-extended into the upper bits of
  // the hash.
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

std::string WindowSocketName(const std::string& title) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%016llx.sock", static_cast<unsigned long long>(Fnv1a64(title)));
  return buf;
}

std::string WindowSocketDir() {
  std::string dir;
  if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && *xdg)
    dir = std::string(xdg) + "/velmora-windows";
  else
    dir = "/tmp/velmora-windows-" + std::to_string(getuid());
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return {};
  // lstat does not follow links, so a symbolic link fails the directory test even when it points
  // to a folder.
  struct stat st {};
  if (lstat(dir.c_str(), &st) != 0) return {};
  if (!S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 077) != 0) return {};
  return dir;
}

bool SenderAllowed(uint32_t senderUid) { return senderUid == getuid(); }

bool FindWindowByTitle(const std::string& title) {
  const int fd = ConnectTo(title);
  if (fd < 0) return false;
  close(fd);
  return true;
}

bool PostWindowMessage(const std::string& title, const WindowMessage& m) {
  const int fd = ConnectTo(title);
  if (fd < 0) return false;
  uint8_t buf[12];
  PutLe32(buf, m.msg);
  PutLe32(buf + 4, m.wParam);
  PutLe32(buf + 8, m.lParam);
  // A full receive queue makes this fail at once instead of blocking the caller; success means
  // queued, not yet handled.
  const ssize_t n = send(fd, buf, sizeof buf, MSG_DONTWAIT | MSG_NOSIGNAL);
  close(fd);
  return n == static_cast<ssize_t>(sizeof buf);
}

MessageWindow::~MessageWindow() { Unbind(); }

bool MessageWindow::Bind(const std::string& title) {
  // Releasing first keeps a rebind to the same title from finding its own socket as the live
  // holder; a failed Bind therefore leaves the window unbound.
  Unbind();
  const std::string path = SocketPath(title);
  sockaddr_un addr{};
  if (path.empty() || !MakeAddress(path, addr)) return false;
  if (FindWindowByTitle(title)) return false;  // a live window holds this title
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) return false;  // not ours to remove
    unlink(path.c_str());                     // the socket of a window that is gone
  }
  const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  const int on = 1;
  // Credentials are switched on before the name exists, so no datagram can arrive without them.
  if (setsockopt(fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0 ||
      bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return false;
  }
  chmod(path.c_str(), 0600);
  fd_ = fd;
  title_ = title;
  path_ = path;
  cleanupId_ = AddCleanup([this] { Unbind(); });
  if (g_watcher) watch_ = g_watcher->Watch(fd_, [this] { ReadPending(); });
  return true;
}

void MessageWindow::Unbind() {
  if (fd_ < 0) return;
  // The watch ends before the descriptor closes, since the system may reuse its number.
  if (watch_ && g_watcher) g_watcher->Unwatch(watch_);
  watch_ = nullptr;
  close(fd_);
  fd_ = -1;
  unlink(path_.c_str());
  RemoveCleanup(cleanupId_);
  cleanupId_ = 0;
}

void MessageWindow::ReadPending() {
  // Checked again each round because a handler may unbind the window.
  while (fd_ >= 0) {
    // Larger than a message, so a 13-byte datagram shows its true length and is dropped, not cut
    // to 12.
    uint8_t buf[64];
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
    iovec iov{buf, sizeof buf};
    msghdr mh{};
    mh.msg_iov = &iov;
    mh.msg_iovlen = 1;
    mh.msg_control = control;
    mh.msg_controllen = sizeof control;
    const ssize_t n = recvmsg(fd_, &mh, MSG_DONTWAIT);
    if (n < 0) return;  // nothing more waits (or the socket failed)
    bool sameUser = false;
    for (cmsghdr* c = CMSG_FIRSTHDR(&mh); c; c = CMSG_NXTHDR(&mh, c)) {
      if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_CREDENTIALS) {
        ucred cred{};
        std::memcpy(&cred, CMSG_DATA(c), sizeof cred);
        sameUser = SenderAllowed(cred.uid);
      }
    }
    if (!sameUser || n != 12 || (mh.msg_flags & MSG_TRUNC)) continue;  // dropped
    const WindowMessage m{GetLe32(buf), GetLe32(buf + 4), GetLe32(buf + 8)};
    if (OnMessage) RunHandler([&] { OnMessage(m); });
  }
}

}  // namespace plat
