// The table window's start-up layout: the seats, function buttons and their
// control arrays before the window is shown, then the table controls after.
// Both run once per process: loading an array element a second time is a
// run-time error, so a second call raises.
#pragma once

#include "window/skin_frame.h"

namespace mj {

// The nine function buttons, AnNiu(0..8).
enum FunctionButton : int {
  kSendButton = 0,  // sends the chat line
  kChatLogButton = 1,
  kStartButton = 2,  // start, later continue
  kSoundButton = 3,
  kBossButton = 4,
  kHandRecordButton = 5,
  kGameRecordButton = 6,
  kRulesButton = 7,
  kQuitButton = 8,
};
inline constexpr int kLastFunctionButton = kQuitButton;
// The ButtonGifIds entries of the start/continue button's two picture sets
// (the normal picture; the hover picture follows it).
inline constexpr int kStartPictures = 4;
inline constexpr int kContinuePictures = 6;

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
