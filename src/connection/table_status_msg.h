// The table-status message by its kind. The frame is in Msg.
#pragma once

#include "data/message_frame.h"

namespace mj {

// Shuffle, player left, dealer, coins out (code 16).
void HandleTableStatus(InfoRecord& in);

}  // namespace mj
