// The client's own window procedure: the table window's handling of the
// lobby's orders. Every other message goes on to the window's own handling,
// which restores and minimises the table window on the two window commands.
#pragma once

#include <cstdint>

#include "platform/window_messages.h"

namespace mj {

// Handles one message addressed to the table window: the four lobby orders
// (returning 0), anything else by PrevWndProc.
int32_t MainWndProc(const plat::WindowMessage& m);

// Binds the table window's message socket for its caption and puts
// MainWndProc in front of the window's own handling (kept in PrevWndProc);
// messages then arrive on the event loop. The socket goes when the process ends.
void HookMainWndProc();
// Puts the window's own handling back in front.
void UnhookMainWndProc();

// The lobby's connect order: connects again by the command line's proxy type
// (closing an open direct connection first) and makes the start button ready.
// During a leave it is put off until the leave has finished.
void ConnectOrder();

}  // namespace mj
