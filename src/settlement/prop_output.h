// What the prop plug-in hands the table while it runs, and the end of a hand
// it takes over: the output pump (chat and system lines, tips, frames to
// send, clicks, keys and cards, fetched one output at a time), the pending
// totals (its score lines and chest texts, waited for up to 10 s) and the one
// close of such a hand.
#pragma once

#include <cstddef>

namespace mj {

// The most the host takes of any one text the plug-in hands over (an output's
// text, a score line, a chest text), in UTF-8 bytes: a longer one is cut at
// the start of the character that would pass it.
inline constexpr std::size_t kPropTextMaxBytes = 4096;

// The sixteenth settlement frame while the plug-in runs: the plug-in takes the
// end of the hand over (TotalsPending, PostHandMode 1, InitShowEnd); the totals
// follow through the scheduler.
void PropTakeOverHandEnd();
// True from the moment the plug-in takes the end of a hand over until that
// hand is closed: the table and the results the totals will book must stay.
bool PropOwnsHandEnd();
// Closes a hand the plug-in took over: shows its totals (once per hand) and
// tells a running plug-in the hand is done. Every way the end can go (score
// lines delivered, plug-in gone, no announcement, no answer within 10 s, a
// broken show) ends here.
void ClosePropHand();
// Leaving the table: whatever the plug-in had of the hand's end is dropped and
// a running chest show stops after its current wait.
void PropTableLeft();

// The scheduler's three plug-in steps (output pump, pending totals, chest
// countdown), after its other channels. False when the tick must end there.
bool RunPropSchedulerSteps();

}  // namespace mj
