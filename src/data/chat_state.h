// The chat's own state: whether the chat box has the focus, and the two keys of
// the Alt-then-C sequence that shows and hides the chat log.
#pragma once

#include "platform/numbers.h"

namespace mj {

// -1 while the chat box Chat has the input focus.
extern plat::Int16 ChatFocused;

// Shared by the table's key handler (shows the chat log) and the chat log's own
// (hides it): -1 once Alt, or C, was seen since the last other key.
struct ChatLogKeyState {
  plat::Int16 altSeen;
  plat::Int16 cSeen;
};
extern ChatLogKeyState ChatLogKeys;

void ResetChatState();

}  // namespace mj
