// Seating and player information: the seat-name group that tells the client
// its own seat, and the player-information frames that fill one relative seat
// each (record, face, name, coins, level, ready mark, wealth caption) and, once
// a freshly seated table is complete, play the seat-wind draw and give every
// player a spoken-voice set.
#pragma once

#include <cstdint>
#include <string>

#include "data/message_frame.h"
#include "data/player_info.h"

namespace mj {

// A field of one byte per character (login names, codes), up to its first zero
// byte. Bytes above 127 stand for the characters of the same number, so that
// the names of the seat-name and player-information frames compare alike.
std::string NarrowFieldText(const uint8_t* bytes, int width);

// Fills every wire-backed field of out from a player-information frame;
// VoicePart and FaceUp are left alone. Voice dialect and voice code become
// part of file names: each is taken only as two ASCII digits, anything else
// becomes "00" and "10". An empty face code reads as "m1".
void ParseUserInfo(PlayerInfoRec& out, const MessageFrame& frame);

// Face picture index 0..19 of a face code: "m1".."m10" give 0..9 and
// "w1".."w10" give 10..19. A code whose number does not read, or gives no
// face, shows the first face of its half (0, or 10 for a "w" code).
int FaceIndex(const std::string& faceCode);

// The seat-name group's fourth frame: finds the own login name among
// SeatNames (absolute seats 3 down to 0) and gives every relative seat its
// seat code and login name. False, changing nothing, when no name matches.
bool MapSeatsFromNames();

// Gives every seated player a voice set at random (the picks of one sex are
// all different), from a generator seeded with seed.
void AssignVoices(uint32_t seed);

// The wealth caption: the smallest positive seat wealth, its font size and
// place by its value and the scale; shown.
void UpdateWealthCaption();

// Dispatcher branches of the seat-name message (code 3) and the
// player-information message (code 20); the frame is in Msg.
void HandleSeatNames(InfoRecord& in);
void HandlePlayerInfo(InfoRecord& in);

// The table prepared for the next hand: the tiles, the table and its state
// cleared, NextHandPrepared set.
void PrepareNextHand();
// The same when the others are ready or the table is full again, unless the
// prop plug-in still runs the end of the own hand: the table and the results
// its totals book are then left alone, and the continue countdown's end (or
// the continue button) prepares the table after those totals.
void PrepareNextHandIfClosed();

}  // namespace mj
