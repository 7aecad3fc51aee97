// The table window's input handlers that other modules call as well.
#pragma once

namespace mj {

// The function buttons' press handler (8 is the quit button).
void AnNiu_Click(int index);

// The table area's key handler (Esc quit dialog, F1 boss key, Alt then C chat log).
void Pic1_KeyDown(int keyCode, int shift);
// The head pictures' click handler; its body is empty.
void Tou_Click(int seat);
// Shows the player card of the seat's player.
void Tou_MouseMove(int seat, int button, int shift, float x, float y);

}  // namespace mj
