// The table window's function buttons, hot keys, boss key and window restore:
// the side windows they open and close, the quit dialog, the rules page, and
// the boss mode that the F1 key of the table area and the chat box starts.
#pragma once

#include <functional>
#include <string>

namespace mj {

class TableWindow;

// Key codes of the hot keys.
enum : int { kKeyEsc = 27, kKeyAlt = 18, kKeyC = 67, kKeyF1 = 112, kKeyF6 = 117 };

// The function buttons' press handler: 1 chat log, 3 sound settings, 4 boss
// key, 5 hand record board, 6 game record board, 7 rules page, 8 quit.
void AnNiu_Click(int index);

// The window's own key handler: sees every key while key preview is on.
void Form_KeyDown(int keyCode, int shift);
// The table area's key handler (Esc quit dialog, F1 boss key, Alt then C chat log).
void Pic1_KeyDown(int keyCode, int shift);
void Pic2_KeyDown(int keyCode, int shift);
void Sysmsg_KeyDown(int index, int keyCode, int shift);
void Chat_KeyDown(int keyCode, int shift);
void Pic1_Click();
void Pic2_Click();
// The table window was minimised, restored or resized.
void Form_Resize();
// The head pictures' click handler; its body is empty.
void Tou_Click(int seat);
// The prop-store button gets its normal picture back when its hover picture
// is shown (the pointer left it for the table area or the location strip).
void BankHoverOff();

// The address of the rules page: the game's web site (a setting) and the
// fixed path.
std::string RulesPageUrl();

// Gives the table window's controls their key, click and pointer handlers.
void WireTableInput(TableWindow& form);

// Destroys the side windows of this module (the reset of all shared state).
void UnloadTableSideWindows();

}  // namespace mj
