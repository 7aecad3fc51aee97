// The client's own window procedure, which takes the lobby's window messages.
#pragma once

#include "platform/window_messages.h"

namespace mj {

// Handles one message addressed to the table window.
void MainWndProc(const plat::WindowMessage& m);
// Puts MainWndProc in front of the window's own handling (keeping the previous
// one), and puts the previous one back.
void HookMainWndProc();
void UnhookMainWndProc();

}  // namespace mj
