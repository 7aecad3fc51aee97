// The table window's layout: the seats, function buttons and control arrays,
// then the table controls, and the skin frame of the borderless window.
#pragma once

namespace mj {

// First part of the layout at start-up, scaled by ScaleX and ScaleY (set before).
void LayoutSeatsAndButtons();
// Second part of the layout, after the window is shown.
void LayoutTableControls();
// Paints the skinned border and places the caption buttons.
void DrawSkinFrame();

}  // namespace mj
