#include "connection/received_chat.h"

namespace mj {

// Filled in by the received-chat module.
void HandleSeatNameFrame() {}
// Filled in by the received-chat module.
void HandleChatFrame() {}

}  // namespace mj
