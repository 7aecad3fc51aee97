/*
 * Holds the chat flags; a reset clears focus and both keys.
 */
#include "data/chat_state.h"

namespace mj {

plat::Int16 ChatFocused;
ChatLogKeyState ChatLogKeys;

void ResetChatState() {
  ChatFocused = 0;
  ChatLogKeys = {};
}

}  // namespace mj
