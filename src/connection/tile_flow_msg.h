// The tile-flow messages of a hand: deal, discard, draw, turn or claim
// prompt, operation and the hands laid open at its end. The frame is in Msg.
#pragma once

#include "data/message_frame.h"

namespace mj {

// Four tiles dealt to a seat (code 1).
void HandleDeal(InfoRecord& info);
// A seat's discard (code 2).
void HandleDiscard(InfoRecord& info);
// One tile drawn by a seat (code 5).
void HandleDraw(InfoRecord& info);
// A seat's turn or claim chance (code 6).
void HandlePrompt(InfoRecord& info);
// An operation of a seat: claim, gang or hu (code 7).
void HandleOperation(InfoRecord& info);
// A seat's hand laid open at the end (code 15).
void HandleRevealHand(InfoRecord& info);

}  // namespace mj
