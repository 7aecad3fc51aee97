#include "connection/lobby_link.h"

namespace mj {

// Filled in by the lobby-link module.
void RestoreLobbyWindow() {}

}  // namespace mj
