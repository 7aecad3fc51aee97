// The results of a hand and its settlement items. The frame is in Msg.
#pragma once

#include "data/message_frame.h"

namespace mj {

// One seat's result of the hand; four frames (code 9). The first stops the
// reply clock; when all four amounts are 0 the fourth ends the hand without a
// settlement sheet.
void HandleHandResult(InfoRecord& in);
// Settlement items; sixteen frames (code 17). The sixteenth writes the sheet
// and shows the totals (unless the prop plug-in takes the hand's end over).
void HandleSettleItem(InfoRecord& in);

}  // namespace mj
