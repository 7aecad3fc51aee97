// State of the seating: the seat-wind draw's pending flag, the voice picks of
// the current voice assignment, and the player-information frames collected
// in watch mode.
#pragma once

#include <cstdint>
#include <string>

#include "platform/fixed_array.h"
#include "platform/numbers.h"

namespace mj {

// -1 from the first seat-name frame of a group until the seat-wind draw ran.
extern plat::Int16 WindDrawPending;
// Which random voice picks the current voice assignment has given.
extern plat::FixedArray<plat::Int16, 0, 5> MaleVoiceTaken;
extern plat::FixedArray<plat::Int16, 0, 5> FemaleVoiceTaken;
// The voice code assigned per relative seat; the sound settings restore it.
extern plat::FixedArray<std::string, 0, 3> SavedVoiceCode;
// Watch mode: up to four whole player-information frames; a slot is free while
// its byte 3 (the message code) is 0.
extern plat::FixedArray2<uint8_t, 0, 3, 0, 271> WatchInfoFrames;
// -1 when the table must be left (the table-status message sets it).
extern plat::Int16 MustLeave;

void ResetSeatingState();

}  // namespace mj
