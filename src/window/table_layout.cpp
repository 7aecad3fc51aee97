#include "window/table_layout.h"

namespace mj {

// The design places of the controls stand until the full layout is built with
// the table window.
void LayoutSeatsAndButtons() {}
// Built with the table window.
void LayoutTableControls() {}
// Built with the table window's skin frame.
void DrawSkinFrame() {}

}  // namespace mj
