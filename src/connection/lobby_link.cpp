#include "connection/lobby_link.h"

namespace mj {

// Filled in by the lobby-link module.
void RestoreLobbyWindow() {}
// Filled in by the lobby-link module.
void NotifyLobby(unsigned) {}

}  // namespace mj
