#include "connection/players_leaving_msg.h"

namespace mj {

// Filled in by the players-leaving module (players leaving, readiness and coins).
void HandlePlayerLeft(InfoRecord&) {}
// Filled in by the players-leaving module (players leaving, readiness and coins).
void HandlePlayerReady(InfoRecord&) {}
// Filled in by the players-leaving module (players leaving, readiness and coins).
void HandleOwnCoins(InfoRecord&) {}
// Filled in by the players-leaving module (players leaving, readiness and coins).
void HandlePlayerCoins(InfoRecord&) {}

}  // namespace mj
