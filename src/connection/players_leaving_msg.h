// Players leaving and getting ready, and the coin changes. The frame is in Msg.
#pragma once

#include "data/message_frame.h"

namespace mj {

// A player left the table (code 21).
void HandlePlayerLeft(InfoRecord& info);
// A player is ready for the next hand (code 23).
void HandlePlayerReady(InfoRecord& info);
// A change of the own coins (code 91).
void HandleOwnCoins(InfoRecord& info);
// A change of another player's coins (code 92).
void HandlePlayerCoins(InfoRecord& info);

}  // namespace mj
