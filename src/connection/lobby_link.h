// The link to the lobby program's window.
#pragma once

namespace mj {

// Restores the lobby's main window; ends the process when it cannot be found.
void RestoreLobbyWindow();

}  // namespace mj
