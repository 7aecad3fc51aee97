// The table client's start-up up to its window shown, as one process: the
// client's own main (Qt application, the platform's real backends, the
// compiled pictures, the table window's load with its sounds and layout),
// ended once the shown window's first events have been handled. The lobby
// window that start-up restores is stood in for here.
//   startup_probe '<command line>'
#include <QApplication>
#include <memory>

#include "connection/startup.h"
#include "picture_resources.h"  // the compiled pictures
#include "platform/process.h"
#include "platform/qt/qt_platform.h"
#include "platform/window_messages.h"
#include "window/main_form.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  QApplication app(argc, argv);
  plat::qtb::InstallQtPlatform(app);
  InitPictureResources();
  plat::MessageWindow lobby;
  if (!lobby.Bind("Quorrin山庄")) return 1;
  auto form = std::make_unique<mj::TableWindow>();
  mj::Form_Load(argv[1]);
  if (!form->Visible()) return 1;
  QApplication::processEvents();
  plat::EndProcess(0);
}
