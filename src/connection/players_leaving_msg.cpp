#include "connection/players_leaving_msg.h"

namespace mj {

// Filled in by its module.
void HandlePlayerLeft(InfoRecord&) {}
// Filled in by its module.
void HandlePlayerReady(InfoRecord&) {}
// Filled in by its module.
void HandleOwnCoins(InfoRecord&) {}
// Filled in by its module.
void HandlePlayerCoins(InfoRecord&) {}

}  // namespace mj
