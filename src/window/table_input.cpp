#include "window/table_input.h"

namespace mj {

// Filled in by the function-button module.
void AnNiu_Click(int) {}

// Filled in by the table window's input module.
void Pic1_KeyDown(int, int) {}
// Empty by design.
void Tou_Click(int) {}
// Filled in by the player-card module.
void Tou_MouseMove(int, int, int, float, float) {}

}  // namespace mj
