// The skin frame of the borderless table window: the border painted from the
// skin picture, the title strip (icon, caption, drag strip) and the minimise
// and close buttons with their normal, hover and pressed pictures.
#pragma once

#include "platform/controls.h"

namespace mj {

class TableWindow;

// Paints the eight pieces of the skin picture around the window's current
// size into its persistent background and places the title strip and the
// caption buttons. Start-up calls it for each screen dimension larger than the
// table.
void DrawSkinFrame();

// Handlers of the caption buttons (only element 0 reacts), the drag strip and
// the window's own uncovered surface.
void ImgClose_Click(int index);
void ImgClose_MouseDown(int index, const plat::MouseArgs& args);
void ImgClose_MouseMove(int index, const plat::MouseArgs& args);
void ImgClose_MouseUp(int index, const plat::MouseArgs& args);
void ImgMin_Click(int index);
void ImgMin_MouseDown(int index, const plat::MouseArgs& args);
void ImgMin_MouseMove(int index, const plat::MouseArgs& args);
void ImgMin_MouseUp(int index, const plat::MouseArgs& args);
void LbMove_MouseDown(const plat::MouseArgs& args);
void LbMove_MouseMove(const plat::MouseArgs& args);
void Form_MouseMove(const plat::MouseArgs& args);

// Connects the handlers above to the window's controls.
void WireSkinFrame(TableWindow& form);

}  // namespace mj
