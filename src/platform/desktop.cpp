/*
 * Hands an address to one replaceable, process-wide handler, or prints it to standard error.
 */
#include "platform/desktop.h"

#include <cstdio>

#include "platform/msgbox.h"

namespace plat {

namespace {
// Built on first use, so installing works even during another file's static initialisation.
std::function<void(const std::string&)>& Opener() {
  static std::function<void(const std::string&)> opener;
  return opener;
}
}  // namespace

void InstallUrlOpener(std::function<void(const std::string&)> opener) { Opener() = std::move(opener); }

void OpenInBrowser(const std::string& url) {
  if (Opener() && !NonInteractive()) {
    Opener()(url);
    return;
  }
  std::fprintf(stderr, "[open] %s\n", url.c_str());
  std::fflush(stderr);
}

}  // namespace plat
