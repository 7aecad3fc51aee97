/*
 * Wires the Qt event, socket, picture, window, sound and web backends into the platform layer in
 * one call, made once the application exists.
 */
#include "platform/qt/qt_platform.h"

#include <QApplication>

#include "platform/event_loop.h"
#include "platform/qt/qt_event_backend.h"
#include "platform/qt/qt_parts.h"

namespace plat::qtb {

void InstallQtPlatform(QApplication& app) {
  (void)app;
  SideSetUpMayUseApplication();
  // Static, so the address handed over stays valid after this call returns.
  static QtEventBackend backend;
  InstallEventBackend(&backend);
  InstallQtSockets();
  InstallQtPictures();
  InstallQtWindows();
  InstallQtSound();
  InstallQtFdWatcher();
  InstallQtWeb();
}

}  // namespace plat::qtb
