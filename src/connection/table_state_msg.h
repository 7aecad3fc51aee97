// The table-state message: one seat's tiles and discard count. The frame is in Msg.
#pragma once

#include "data/message_frame.h"

namespace mj {

// Four frames, one per seat (code 40).
void HandleSeatState(InfoRecord& in);

}  // namespace mj
