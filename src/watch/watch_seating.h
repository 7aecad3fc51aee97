// The spectator's seating: the four player-information frames of the table,
// collected once, seat every player around the followed one; the dealer and
// the wall of the hand in progress come from the watch-mode hand header.
#pragma once

#include "data/message_frame.h"

namespace mj {

// Stores a player-information frame in WatchInfoFrames: a frame for a seat
// already in the group replaces that one, any other goes to the first free
// slot. True when this frame filled the last free slot (the group is complete
// and must be seated). A frame that finds no slot is dropped with a line on
// standard error.
bool StoreWatchInfoFrame(const MessageFrame& frame);

// Seats the four stored players around the followed one (PlayerInfo(0).UserId):
// seat codes, login names, records, the compass, the dealer and wall cursors
// when the hand header named a dealer at the table, and every seat's face,
// name, coins and level on the table and the record boards. A followed player
// who is not at the table ends the watch: the lobby window comes back and the
// process ends.
void SeatTablePlayers();

// The wall cursors of a hand joined in play: the dealer at relative seat
// dealer, dice d0 and d1. False, changing nothing, when d0 is above 13.
bool SetWatchWallCursors(int dealer, int d0, int d1);

}  // namespace mj
