// The table client: builds the Qt application, installs the platform's real
// backends and hands over to the table window's load.
#include <QApplication>

#include "platform/controls.h"
#include "platform/event_loop.h"
#include "platform/qt/qt_platform.h"
#include "snapshot_hook.h"
#include "window/main_form.h"
#ifdef MJ_HAVE_PICTURES
#include "picture_resources.h"  // the compiled pictures
#endif

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  plat::qtb::InstallQtPlatform(app);
#ifdef MJ_HAVE_PICTURES
  InitPictureResources();
#endif
  InstallSnapshotHook();
  return mj::RunTableClient(argc, argv);
}
