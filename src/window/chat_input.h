// Typing and sending chat at the table: the chat box Chat with its Enter key,
// the 800 ms pause between typed lines, the two hidden mode codes, the send
// button, the label that toggles the chat log and the two quick-phrase buttons.
#pragma once

namespace mj {

class TableWindow;

// Every key typed into the chat box; Enter sends the line (at most one every
// 800 ms; a line typed sooner is dropped with a notice in the chat log).
void Chat_KeyPress(int& KeyAscii);
// The end of the pause: a typed line may be sent again.
void TimerChat_Timer();
void Chat_GotFocus();
void Chat_LostFocus();
// The send button (function button 0): sends the chat box's line at once,
// without the pause and without looking for the hidden codes.
void AnNiu0_Click();

// Puts the handlers above, the chat-log label's and the quick-phrase buttons'
// on the table window's controls.
void WireChatControls(TableWindow& form);

}  // namespace mj
