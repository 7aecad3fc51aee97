// The server-message dispatcher: where a taken frame takes effect.
#pragma once

#include "data/message_frame.h"

namespace mj {

// Acts on the frame just taken (info and Msg).
void DispatchServerMessage(InfoRecord& info);

}  // namespace mj
