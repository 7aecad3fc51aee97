// The results of a hand and its settlement items. The frame is in Msg.
#pragma once

#include "data/message_frame.h"

namespace mj {

class TableWindow;

// One seat's result of the hand; four frames (code 9). The first stops the
// reply clock; when all four amounts are 0 the fourth ends the hand without a
// settlement sheet.
void HandleHandResult(InfoRecord& in);
// Settlement items; sixteen frames (code 17). The sixteenth writes the sheet
// and shows the totals (unless the prop plug-in takes the hand's end over).
void HandleSettleItem(InfoRecord& in);

// The continue prompt of the system message list and its second line.
extern const char* const kContinuePrompt;
extern const char* const kContinueSoonLine;
inline constexpr int kContinueSeconds = 15;
inline constexpr int kFastContinueSeconds = 3;
// Starts the scheduler's continue countdown at the seconds given and shows it.
void StartContinueCountdown(TableWindow& form, int seconds);

}  // namespace mj
