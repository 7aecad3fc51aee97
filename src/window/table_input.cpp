#include "window/table_input.h"

#include "settlement/record_boards.h"
#include "window/start_button.h"

namespace mj {

// The other buttons' actions are filled in by the function-button module.
void AnNiu_Click(int index) {
  if (index == 2) StartContinue_Click();
}

// Filled in by the table window's input module.
void Pic1_KeyDown(int, int) {}
// Empty by design.
void Tou_Click(int) {}
// Filled in by the player-card module.
void Tou_MouseMove(int, int, int, float, float) {}

}  // namespace mj
