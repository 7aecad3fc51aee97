// Start-up work that needs nothing of the client's own, done on a thread of
// its own while the main thread starts the application and loads the table.
//
// Before the table window can be shown, its first editor lays out a line of
// text and its first list starts Qt's accessibility bridge. The text needs
// fontconfig's configuration and caches read (a few milliseconds of files and
// parsing); the bridge connects to the desktop session's bus. Neither waits on
// the client, and both are safe on another thread: fontconfig's set-up even
// against a second thread racing it (the loser's copy is dropped), Qt's bus
// connections by their own locks. So the thread reads the configuration while
// the application is made, and connects to the bus while the table is
// loaded; the first window waits for it before it makes its widgets, and
// finds the work done. (Qt's own font database is not filled here: Qt makes
// some of its font objects on first use without a lock, and the main thread
// uses fonts while the table is loaded.)
#include <fontconfig/fontconfig.h>
#include <pthread.h>
#include <sched.h>

#include <QDBusConnection>
#include <QGuiApplication>
#include <condition_variable>
#include <mutex>

#include "platform/qt/qt_platform.h"

namespace plat::qtb {
namespace {

std::mutex g_mutex;
std::condition_variable g_applicationMade;
bool g_made = false;
pthread_t g_thread;
bool g_running = false;

// The platforms whose integration speaks to assistive technology over the
// session bus.
bool BridgeOnSessionBus() {
  const QString name = QGuiApplication::platformName();
  return name == QLatin1String("xcb") || name.startsWith(QLatin1String("wayland"));
}

void* SetUpBeside(void*) {
  FcInit();
  {
    std::unique_lock<std::mutex> lock(g_mutex);
    g_applicationMade.wait(lock, [] { return g_made; });
  }
  if (QGuiApplication::instance() && BridgeOnSessionBus()) QDBusConnection::sessionBus();
  return nullptr;
}

}  // namespace

void StartSideSetUp() {
  if (g_running) return;
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return;
  // A new thread starts on its parent's processor, and the kernel can leave
  // it there for longer than its work takes (seen in most starts): the two
  // then take turns and the start waits as long as without the thread. It
  // starts on any other processor this process may use.
  cpu_set_t others;
  CPU_ZERO(&others);
  const int here = sched_getcpu();
  if (sched_getaffinity(0, sizeof others, &others) == 0 && here >= 0 && here < CPU_SETSIZE) {
    CPU_CLR(here, &others);
    if (CPU_COUNT(&others) > 0) pthread_attr_setaffinity_np(&attr, sizeof others, &others);
  }
  // Without the thread, Qt does the same work itself when first asked.
  g_running = pthread_create(&g_thread, &attr, SetUpBeside, nullptr) == 0;
  pthread_attr_destroy(&attr);
}

void SideSetUpMayUseApplication() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_made = true;
  g_applicationMade.notify_all();
}

void FinishSideSetUp() {
  if (!g_running) return;
  SideSetUpMayUseApplication();  // never left waiting for a call that will not come
  pthread_join(g_thread, nullptr);
  g_running = false;
}

}  // namespace plat::qtb
