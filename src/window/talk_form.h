// The chat log window Talk: a small borderless side window over the table with
// the log list Text1 and a title strip Label1 that closes it. It is created on
// first use and afterwards only hidden and shown.
#pragma once

#include <string>

#include "platform/controls.h"

namespace mj {

class TalkForm : public plat::Form {
 public:
  TalkForm();

  plat::ListBox& Text1;
  plat::Label& Label1;

  // Translucent, placed over the lower middle of the table window.
  void Form_Load();
  void Label1_Click();
  // Alt then C, or C then Alt, with no other key between them, hides the log.
  void Text1_KeyDown(int KeyCode, int Shift);
};

// The chat log keeps its newest kChatLogMaxLines lines: each addition drops
// the oldest ones beyond it, so that no stream of chat or plug-in text grows
// it without end. (Typing into the chat box still clears a log of more than
// 100 lines.)
inline constexpr int kChatLogMaxLines = 500;
// Adds one line to the chat log as it is (not wrapped), drops the oldest
// lines beyond kChatLogMaxLines and scrolls so that the last line shows.
void AddChatLogLine(const std::string& line);

// The chat log window, created (loaded, still hidden) on first use.
TalkForm& Talk();
// The window when it exists, else null (nothing is created).
TalkForm* TalkIfLoaded();
// Adds a line to the chat log, wrapped to the log's width, drops the oldest
// lines beyond kChatLogMaxLines and scrolls to the last line.
void AddToChatLog(const std::string& line);
// Shows or hides the chat log: the click on the label beside the chat box.
void Lbchat_Click();
// Destroys the window (the process's end, and between tests).
void UnloadTalk();

// Follows one key (a Windows key code) through the Alt-then-C sequence, in
// either order with nothing else between them; true when the key completes
// it (the sequence then starts again). The table shows the chat log on it,
// the chat log hides itself.
bool ChatLogKeysComplete(int keyCode);

// Where a side window of the chat opens: over the lower middle of the table
// area, or of the whole window at the small scale (twips).
void PlaceChatSideWindow(plat::Form& window, bool smallScale);

// Where the chat log opens on its first load and after Alt then C over the
// table: by the table window's size, from the window's own place (twips).
void PlaceTalkByWindowSize(TalkForm& talk);

}  // namespace mj
