// One Qt application for a whole test program, on Qt's offscreen platform with a
// 1280 x 1024 screen, with the platform layer's real backends installed.
#pragma once

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "platform/qt/qt_platform.h"

namespace testsupport {

inline QApplication& OffscreenApp() {
  static QApplication* app = [] {
    static QTemporaryDir dir;
    const QString config = dir.filePath("screens.json");
    QFile f(config);
    if (f.open(QIODevice::WriteOnly))
      f.write(R"({"screens":[{"name":"s","x":0,"y":0,"width":1280,"height":1024,"logicalDpi":96,"dpr":1}]})");
    f.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
    static int argc = 1;
    static char name[] = "offscreen_test";
    static char* argv[] = {name, nullptr};
    auto* a = new QApplication(argc, argv);  // lives as long as the program
    plat::qtb::InstallQtPlatform(*a);
    return a;
  }();
  return *app;
}

}  // namespace testsupport
