/*
 * Checks a library path, opens the library and looks up one symbol, giving a null result and a
 * reason for each failed step. On success the handle is never closed, which keeps the returned
 * address valid.
 */
#include "platform/shared_library.h"

#include <dlfcn.h>
#include <sys/stat.h>

namespace plat {

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void* LoadLibrarySymbol(const std::string& path, const std::string& symbol, std::string& error) {
  // An absolute path keeps the loader's search (and the current directory) out.
  if (path.empty() || path[0] != '/') {
    error = "not an absolute path: " + path;
    return nullptr;
  }
  if (!IsRegularFile(path)) {
    error = "no such file: " + path;
    return nullptr;
  }
  // RTLD_NOW makes an unresolved function fail here, not at its first call.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    error = why ? why : "cannot load " + path;
    return nullptr;
  }
  dlerror();
  void* address = dlsym(handle, symbol.c_str());
  if (!address) {
    error = "no " + symbol + " in " + path;
    dlclose(handle);
    return nullptr;
  }
  return address;
}

}  // namespace plat
