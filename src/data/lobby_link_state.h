// The client's side of the lobby link: the table window's message socket, the
// handling that the client's window procedure passes messages on to, and the
// leave that is running while its waits let further lobby orders in.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/window_messages.h"

namespace mj {

// The receiving end of the table window, bound for its caption once the
// client's window procedure is installed; removed when the process ends.
extern std::unique_ptr<plat::MessageWindow> TableMessageWindow;
// The window's own handling of a message, kept when MainWndProc is put in front.
extern std::function<int32_t(const plat::WindowMessage&)> PrevWndProc;

// How many leave procedures (the quit frame, the reset to idle) are running.
// Their waits handle events, so lobby orders can arrive inside them.
extern int LeaveDepth;
// A connect order that arrived during a leave, carried out when it has finished.
extern bool ConnectAfterLeave;

// No window bound, no previous procedure, no leave running.
void ResetLobbyLinkState();

}  // namespace mj
