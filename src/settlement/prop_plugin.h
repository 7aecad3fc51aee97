// The prop plug-in host's table side: the per-hand reset of its show, its tip
// and chat lines and the prop-store button. Finding and starting the plug-in
// is settlement/prop_loader.h, what it hands over while it runs and the end of
// a hand it takes over settlement/prop_output.h; the guarded calls into it and
// its shutdown are data/prop_calls.h.
#pragma once

#include <string>

#include "data/message_frame.h"
#include "data/prop_calls.h"
#include "data/prop_state.h"
#include "platform/numbers.h"
#include "settlement/prop_component.h"

namespace mj {

class TableWindow;

// The per-hand reset at the first deal of a hand, at most once per hand.
void ResetPropShow();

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
// Hooks the prop controls' handlers up; the table window calls it once.
void WirePropControls(TableWindow& form);

}  // namespace mj
