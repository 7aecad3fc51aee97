// The window system on Qt widgets: one frameless top-level window per form.
#include "platform/controls.h"
#include "platform/qt/qt_parts.h"
#include "platform/qt/qt_platform.h"

namespace plat::qtb {

void InstallQtWindows() {}

bool RenderFormToPng(plat::Form&, const char*) { return false; }

}  // namespace plat::qtb
