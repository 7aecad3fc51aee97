// Installs the real backends of the platform layer on a running QApplication.
#pragma once

#include <vector>

class QApplication;
namespace plat {
class Form;
}

namespace plat::qtb {

// Start-up work beside the application's own: StartSideSetUp first in main
// (before the application is made), SideSetUpMayUseApplication once it is
// (InstallQtPlatform calls it), and FinishSideSetUp waits for the work to end
// (the first window does, before it makes its widgets).
void StartSideSetUp();
void SideSetUpMayUseApplication();
void FinishSideSetUp();

// Event loop and clock, timers, sockets, pictures from the compiled resources,
// message boxes, the window system and the sound device.
void InstallQtPlatform(QApplication& app);

// Renders a form, as it would be painted on screen, into a PNG file.
bool RenderFormToPng(plat::Form& form, const char* path);
// The same with further windows painted over it where they stand relative to
// it, each with its own opacity (the side windows open over a table).
bool RenderFormsToPng(plat::Form& form, const std::vector<plat::Form*>& over, const char* path);

}  // namespace plat::qtb
