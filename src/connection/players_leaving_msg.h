// Players leaving and getting ready, and the coin changes. The frame is in Msg.
#pragma once

#include "data/message_frame.h"

namespace mj {

// A player left the table (code 21).
void HandlePlayerLeft(InfoRecord& in);
// A player is ready for the next hand (code 23).
void HandlePlayerReady(InfoRecord& in);
// A change of the own coins (code 91).
void HandleOwnCoins(InfoRecord& in);
// A change of another player's coins (code 92).
void HandlePlayerCoins(InfoRecord& in);

// A seat emptied after its player left: the ready mark hidden, the face, the
// name, the gold and the level taken off (relative seat s).
void ClearSeatDisplay(int s);
// The seat's login name and the player's table data emptied; the player's
// own login name, tag, voice and user id stay.
void ClearSeatRecords(int s);

}  // namespace mj
