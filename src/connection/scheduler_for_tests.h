// For tests only: the seam of the scheduler tick that lets a test see each
// frame the tick takes instead of dispatching it. Production code never
// includes this header and never sets the hook.
#pragma once

#include <functional>

#include "data/message_frame.h"

namespace mj {

// Where the tick hands each taken frame; DispatchServerMessage when empty.
extern std::function<void(InfoRecord&)> TickDispatchHook;

}  // namespace mj
