// What the web-engine module (src/platform/qt/webengine, loaded on the first
// navigation) and the Qt backend agree on. The module is a separate shared
// object, so that the browser engine's libraries are mapped only when a page
// is first loaded, never at start-up.
#pragma once

#include <functional>

namespace plat {
class WebEngine;
}

namespace plat::qtb {

// Runs a handler as an entry point of the game (plat::qtb::Dispatch).
using DispatchFn = void (*)(const std::function<void()>&);

// The module's one exported function; the engine lives until the process ends.
extern "C" using CreateWebEngineFn = plat::WebEngine * (*)(DispatchFn dispatch);
inline constexpr const char* kWebEngineModule = "mjtable_webengine.so";
inline constexpr const char* kWebEngineEntry = "MjCreateWebEngine";

}  // namespace plat::qtb
