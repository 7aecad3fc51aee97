// The table-status message by its kind. The frame is in Msg.
#pragma once

#include <string>

#include "data/message_frame.h"

namespace mj {

// Shuffle, player left, dealer, coins out (code 16).
void HandleTableStatus(InfoRecord& in);

// The system line for the seats out of coins (a mask of seat codes): "玩家"
// and the other players' nicknames, then the own login name, then the reason.
std::string CoinsOutLine(int out);

}  // namespace mj
