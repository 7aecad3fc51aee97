#include "connection/window_proc.h"

namespace mj {

// Filled in by the lobby-link module.
void MainWndProc(const plat::WindowMessage&) {}
// Filled in by the lobby-link module.
void HookMainWndProc() {}
// Filled in by the lobby-link module.
void UnhookMainWndProc() {}

}  // namespace mj
