// The tile-flow messages of a hand: deal, discard, draw, turn or claim
// prompt, operation and the hands laid open at its end. The frame is in Msg.
#pragma once

#include "data/message_frame.h"

namespace mj {

// Four tiles dealt to a seat (code 1).
void HandleDeal(InfoRecord& in);
// A seat's discard (code 2).
void HandleDiscard(InfoRecord& in);
// One tile drawn by a seat (code 5).
void HandleDraw(InfoRecord& in);
// A seat's turn or claim chance (code 6).
void HandlePrompt(InfoRecord& in);
// An operation of a seat: claim, gang or hu (code 7).
void HandleOperation(InfoRecord& in);
// A seat's hand laid open at the end (code 15).
void HandleRevealHand(InfoRecord& in);

}  // namespace mj
