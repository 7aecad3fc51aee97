/*
 * Holds the one process-wide pointer to the browser engine, null until one is installed, and tests
 * whether an address is fit for a page to load.
 */
#include "platform/web_engine.h"

#include "platform/text.h"

namespace plat {

namespace {
WebEngine* g_engine = nullptr;
}

void InstallWebEngine(WebEngine* engine) { g_engine = engine; }
WebEngine* CurrentWebEngine() { return g_engine; }

bool IsWebAddress(const std::string& url) {
  const std::string lower = LowerAscii(url);
  for (const char* scheme : {"http://", "https://"}) {
    const std::string s = scheme;
    if (lower.rfind(s, 0) == 0 && lower.size() > s.size() && lower[s.size()] != '/') return true;
  }
  return false;
}

}  // namespace plat
