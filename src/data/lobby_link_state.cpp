/*
 * Owns the table window's message socket and the state of a running leave, and releases or clears
 * them together.
 */
#include "data/lobby_link_state.h"

namespace mj {

std::unique_ptr<plat::MessageWindow> TableMessageWindow;
std::function<int32_t(const plat::WindowMessage&)> PrevWndProc;
int LeaveDepth = 0;
bool ConnectAfterLeave = false;

void ResetLobbyLinkState() {
  TableMessageWindow.reset();
  // Leaves the function empty; calling it in that state throws std::bad_function_call.
  PrevWndProc = nullptr;
  LeaveDepth = 0;
  ConnectAfterLeave = false;
}

}  // namespace mj
