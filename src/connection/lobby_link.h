// The link to the lobby program's window.
#pragma once

namespace mj {

// Restores the lobby's main window; ends the process when it cannot be found.
void RestoreLobbyWindow();

// Notices posted to the lobby window.
enum : unsigned { GAME_CONNECTING = 0x16 };
void NotifyLobby(unsigned msg);

}  // namespace mj
