// The desktop's own handlers: opening an address in the user's browser.
#pragma once

#include <functional>
#include <string>

namespace plat {

// Opens the address with the desktop's URL handler; the result is not waited
// for. In non-interactive mode (MJ_NONINTERACTIVE=1) the address is printed to
// standard error instead.
void OpenInBrowser(const std::string& url);

// The real handler (the Qt backend installs QDesktopServices); tests may
// install a recorder. Without one the address goes to standard error.
void InstallUrlOpener(std::function<void(const std::string&)> opener);

}  // namespace plat
