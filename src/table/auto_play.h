// The turn played for the player when the reply countdown runs out.
#pragma once

namespace mj {

// Passes and, with a full hand, discards the newest drawn tile.
void AutoDiscardOnTimeout();

}  // namespace mj
