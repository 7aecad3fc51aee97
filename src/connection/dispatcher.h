// The server-message dispatcher: the one place where a received frame takes
// effect. Every code has its handler; the login result, the notice, the
// reconnect result and the plug-in messages are handled here.
#pragma once

#include "data/message_frame.h"

namespace mj {

// Acts on the frame just taken (info and Msg). Every frame but a reconnect
// result renews the server token first. A run-time error inside a handler
// restores the lobby window and ends the process with the error's code, after
// one line on standard error that names the error and the message code.
void DispatchServerMessage(InfoRecord& in);

}  // namespace mj
