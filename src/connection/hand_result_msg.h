// The results of a hand and its settlement items. The frame is in Msg.
#pragma once

#include "data/message_frame.h"

namespace mj {

// One seat's result of the hand; four frames (code 9).
void HandleHandResult(InfoRecord& in);
// Settlement items; sixteen frames (code 17).
void HandleSettleItem(InfoRecord& in);

}  // namespace mj
