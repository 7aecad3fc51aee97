#include "window/table_layout.h"

#include "window/main_form.h"

namespace mj {

// Creates the function buttons; their places and pictures, and the rest of the
// layout, are built with the table window.
void LayoutSeatsAndButtons() {
  for (int i = 1; i <= 8; ++i)
    if (!MainForm->AnNiu.Exists(i)) MainForm->AnNiu.Load(i);
}
// Built with the table window.
void LayoutTableControls() {}
// Built with the table window's skin frame.
void DrawSkinFrame() {}

}  // namespace mj
