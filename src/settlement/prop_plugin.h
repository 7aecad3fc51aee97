// The prop plug-in host: finding and starting the plug-in, its output pump,
// the end of a hand it takes over, its tip and chat lines and the prop-store
// button. The guarded calls into it and its shutdown are data/prop_calls.h.
#pragma once

#include <string>

#include "data/message_frame.h"
#include "data/prop_calls.h"
#include "data/prop_state.h"
#include "platform/numbers.h"
#include "settlement/prop_component.h"

namespace mj {

class TableWindow;

// The folder the plug-in's files must lie in: plugin/tools under the program's
// own folder (never the current directory). Empty when the program's folder
// is not known as an absolute path.
std::string PropPluginFolder();
// Loads plugin/tools/Korvex.so after checking that it and its two companions
// (DIZEDA.so, Ormwick.so) are there, creates the component and checks its
// interface version. Null on any failure (the reason goes to standard error).
std::shared_ptr<PropComponent> LoadPropComponent();

// Starts the plug-in (the dispatcher calls it on a player-information frame
// while the state is 0). True when it runs; the state is then 1 or 2.
bool InitGameDll();

// The per-hand reset at the first deal of a hand, at most once per hand.
void ResetPropShow();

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

// Puts a text into the chat log (wrapped at 44) and the two-line system list (cut to 45).
void AddPropMessage(const std::string& text);
// Shows the tip label with geometry (width, height, left, top) and parameters
// (interval ms, ticks, font size, colour, alignment).
void ShowPropTip(const std::string& text, const std::vector<int32_t>& geometry, const std::array<int32_t, 5>& params);

// TimerProp's tick: the tip's timing, or a step of the chest opening.
void TimerProp_Timer();
// The prop-store button.
void Bank_Click();
void Bank_MouseMove();
// The pointer left the button for the table area or the location strip.
void BankHoverOff();
// Hooks the prop controls' handlers up; the table window calls it once.
void WirePropControls(TableWindow& form);

}  // namespace mj
