#include "platform/process.h"
#include "platform/process_for_tests.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace plat {

namespace {

std::function<void(int)> g_endHandler;
// Never destroyed: an object that removes its clean-up when it ends may end
// after this file's objects when the process exits through exit().
std::map<int, std::function<void()>>& g_cleanups = *new std::map<int, std::function<void()>>;
int g_nextCleanup = 1;
int g_forcedInstance = -1;
int g_lockFd = -1;
std::string g_appPathOverride;

// A folder is ours when it is a real directory (not a link), owned by us and
// closed to group and others.
bool FolderIsPrivate(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

}  // namespace

void SetEndProcessHandler(std::function<void(int)> handler) { g_endHandler = std::move(handler); }

int AddCleanup(std::function<void()> cleanup) {
  const int id = g_nextCleanup++;
  g_cleanups[id] = std::move(cleanup);
  return id;
}

void RemoveCleanup(int id) { g_cleanups.erase(id); }

void EndProcess(int exitCode) {
  // Clean-ups run once, newest first, even when a test intercepts the ending.
  auto cleanups = std::move(g_cleanups);
  g_cleanups.clear();
  for (auto it = cleanups.rbegin(); it != cleanups.rend(); ++it) it->second();
  if (g_endHandler) {
    g_endHandler(exitCode);
    std::fprintf(stderr, "end-process handler returned\n");
    std::abort();
  }
  std::fflush(stdout);
  std::fflush(stderr);
  _exit(exitCode);
}

std::string PrivateRuntimeDir(const std::string& leaf) {
  std::string dir;
  if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && *xdg)
    dir = std::string(xdg) + "/" + leaf;
  else
    dir = "/tmp/" + leaf + "-" + std::to_string(getuid());
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return {};
  return FolderIsPrivate(dir) ? dir : std::string();
}

void ForceInstanceCheckForTests(int answer) { g_forcedInstance = answer; }

bool AnotherInstanceRunning() {
  if (g_forcedInstance >= 0) return g_forcedInstance == 1;
  if (g_lockFd >= 0) return false;  // we hold it already
  const std::string dir = PrivateRuntimeDir("velmora");
  if (dir.empty()) return false;  // no safe place for a lock: do not refuse to start
  const std::string path = dir + "/table-client.lock";
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return errno == EWOULDBLOCK;
  }
  g_lockFd = fd;  // held until the process ends; the kernel releases it
  return false;
}

void SetAppPathForTests(const std::string& path) { g_appPathOverride = path; }

std::string AppPath() {
  if (!g_appPathOverride.empty()) return g_appPathOverride;
  char buf[4096];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  std::string exe(buf, static_cast<std::size_t>(n));
  const auto slash = exe.rfind('/');
  return slash == std::string::npos ? "." : exe.substr(0, slash);
}

}  // namespace plat
