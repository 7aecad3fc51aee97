// Installs the real backends of the platform layer on a running QApplication.
#pragma once

class QApplication;
namespace plat {
class Form;
}

namespace plat::qtb {

// Event loop and clock, timers, sockets, pictures from the compiled resources,
// message boxes, the window system and the sound device.
void InstallQtPlatform(QApplication& app);

// Renders a form, as it would be painted on screen, into a PNG file.
bool RenderFormToPng(plat::Form& form, const char* path);

}  // namespace plat::qtb
