// mjtable_screenshot WIDTHxHEIGHT OUT.png
//
// Renders the table window, as the client shows it on a screen of the given
// size, into a PNG file: the ordinary start-up on Qt's offscreen platform with
// a screen of that size, without a connection and without sound, then the
// table cleared for a hand. A separate program, so nothing of it can be
// reached from the lobby's command line.
#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <string>

#include "connection/startup.h"
#include "picture_resources.h"  // the compiled pictures
#include "platform/process.h"
#include "platform/qt/qt_platform.h"
#include "platform/sound.h"
#include "platform/window_messages.h"
#include "table/hand_setup.h"
#include "table/table_geometry.h"
#include "window/main_form.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: mjtable_screenshot WIDTHxHEIGHT OUT.png\n");
  return 2;
}

bool ParseSize(const std::string& text, int& w, int& h) {
  char tail = 0;
  return std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &tail) == 2 && w >= 320 && h >= 240 && w <= 8192 && h <= 8192;
}

}  // namespace

int main(int argc, char** argv) {
  int w = 0, h = 0;
  if (argc != 3 || !ParseSize(argv[1], w, h)) return Usage();
  const char* out = argv[2];

  // A private folder for the screen configuration, the instance lock and the
  // lobby window's socket, so that a client running beside it is not disturbed.
  QTemporaryDir dir;
  if (!dir.isValid()) {
    std::fprintf(stderr, "mjtable_screenshot: no temporary folder\n");
    return 1;
  }
  const QString config = dir.filePath("screens.json");
  QFile f(config);
  if (!f.open(QIODevice::WriteOnly)) return 1;
  f.write(QByteArray("{\"screens\":[{\"name\":\"shot\",\"x\":0,\"y\":0,\"width\":") + QByteArray::number(w) +
          ",\"height\":" + QByteArray::number(h) + ",\"logicalDpi\":96,\"dpr\":1}]}");
  f.close();
  qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
  qputenv("XDG_RUNTIME_DIR", dir.path().toLocal8Bit());
  qputenv("MJ_NONINTERACTIVE", "1");

  static char name[] = "mjtable_screenshot";
  int qtArgc = 1;
  char* qtArgv[] = {name, nullptr};
  QApplication app(qtArgc, qtArgv);
  plat::qtb::InstallQtPlatform(app);
  plat::InstallSoundDevice(nullptr);
  InitPictureResources();

  // The lobby window that start-up restores.
  plat::MessageWindow lobby;
  if (!lobby.Bind("Quorrin山庄")) {
    std::fprintf(stderr, "mjtable_screenshot: cannot stand in for the lobby window\n");
    return 1;
  }
  auto form = std::make_unique<mj::TableWindow>();
  // A player line whose proxy type opens no connection.
  mj::Form_Load("player$$127.0.0.1$7000$北京$3$");
  mj::ResetTileView();
  mj::ClearTable();
  // The cleared table's walls, shown as the hand start's shuffle shows them.
  mj::ShowWallShuffle();
  if (!plat::qtb::RenderFormToPng(*form, out)) {
    std::fprintf(stderr, "mjtable_screenshot: cannot write %s\n", out);
    return 1;
  }
  // Ended as the client ends, without running the destructors of the objects
  // the platform keeps for the process's life.
  dir.remove();
  plat::EndProcess(0);
}
