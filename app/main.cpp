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
  // Work that needs nothing of the client runs beside its start.
  plat::qtb::StartSideSetUp();
  // Nothing of the client draws with OpenGL: its windows are painted by
  // Qt's raster engine and the web pages in software. Without this, Qt's X11
  // platform loads its GL integration at start-up and the browser engine
  // asks it for a GL configuration, which loads the GL driver (on a machine
  // without a GPU, llvmpipe with its compiler and a thread per processor).
  if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION")) qputenv("QT_XCB_GL_INTEGRATION", "none");
  QApplication app(argc, argv);
  plat::qtb::InstallQtPlatform(app);
#ifdef MJ_HAVE_PICTURES
  InitPictureResources();
#endif
  InstallSnapshotHook();
  return mj::RunTableClient(argc, argv);
}
