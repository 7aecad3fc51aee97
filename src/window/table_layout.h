// The table window's start-up layout: the seats, function buttons and their
// control arrays before the window is shown, then the table controls after.
// Both run once per process: loading an array element a second time is a
// run-time error, so a second call raises.
#pragma once

#include "window/skin_frame.h"

namespace mj {

// First half, scaled by ScaleX and ScaleY (set before): face pictures, the
// nine function buttons with their pictures, the seat labels, the ready marks
// and the prop-store button; resets the start flags of the buttons and the
// seat shuffle.
void LayoutSeatsAndButtons();
// Second half, after the window is shown: countdown, claim buttons, the 136
// tile images and the 16 dice pictures (all hidden), message list, chat box,
// mascot and banner, doubling indicators, small dice and rule notices.
void LayoutTableControls();
// Places the seat labels, the location label, the quick-phrase buttons and
// the strip behind them.
void LayoutSeatLabels();

}  // namespace mj
