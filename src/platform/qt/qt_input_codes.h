// Qt input mapped onto the codes the handlers of the control model receive:
// Windows virtual-key codes, the button numbers and the shift mask.
#pragma once

#include <Qt>

class QKeyEvent;

namespace plat::qtb {

// The virtual-key code of a key press (65 for A, 27 for Esc, 112 for F1 ...);
// 0 for a key that has none.
int VirtualKeyOf(const QKeyEvent& e);
// 1 shift, 2 ctrl, 4 alt.
int ShiftMaskOf(Qt::KeyboardModifiers m);
// 1 left, 2 right, 4 middle; 0 for other buttons.
int ButtonOf(Qt::MouseButton b);
// The buttons held, as a mask of the numbers above.
int ButtonsOf(Qt::MouseButtons b);

}  // namespace plat::qtb
