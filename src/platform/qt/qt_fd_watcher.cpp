// Readable sockets of the platform (the window-message sockets) on Qt's loop.
#include <QSocketNotifier>

#include "platform/qt/qt_parts.h"
#include "platform/window_messages.h"

namespace plat::qtb {

namespace {

class QtFdWatcher : public FdWatcher {
 public:
  void* Watch(int fd, std::function<void()> onReadable) override {
    auto* n = new QSocketNotifier(fd, QSocketNotifier::Read);
    QObject::connect(n, &QSocketNotifier::activated, [cb = std::move(onReadable)] { cb(); });
    return n;
  }
  void Unwatch(void* handle) override {
    auto* n = static_cast<QSocketNotifier*>(handle);
    n->setEnabled(false);
    n->deleteLater();  // its handler may be on the stack
  }
};

}  // namespace

void InstallQtFdWatcher() {
  static QtFdWatcher watcher;
  InstallFdWatcher(&watcher);
}

}  // namespace plat::qtb
