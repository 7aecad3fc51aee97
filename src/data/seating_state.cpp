/*
 * Holds the seating flags, voice picks and watch-mode frames and clears them together; zeroing
 * WatchInfoFrames also frees its four slots, since a slot counts as free while its byte 3 is 0.
 */
#include "data/seating_state.h"

namespace mj {

plat::Int16 WindDrawPending;
plat::FixedArray<plat::Int16, 0, 5> MaleVoiceTaken;
plat::FixedArray<plat::Int16, 0, 5> FemaleVoiceTaken;
plat::FixedArray<std::string, 0, 3> SavedVoiceCode;
plat::FixedArray2<uint8_t, 0, 3, 0, 271> WatchInfoFrames;
plat::Int16 MustLeave;

void ResetSeatingState() {
  WindDrawPending = 0;
  MaleVoiceTaken.Fill(0);
  FemaleVoiceTaken.Fill(0);
  SavedVoiceCode.Fill("");
  WatchInfoFrames.Fill(0);
  MustLeave = 0;
}

}  // namespace mj
