// The pointer on the own hand: a concealed tile under the pointer rises, a
// press on one during the own turn discards it, and after the end-of-hand
// reveal a press on a marked wall tile turns it face up.
#pragma once

#include "platform/controls.h"

namespace mj {

class TableWindow;

// The tile images' mouse move: raises the own concealed tile under the pointer.
void MJ_Image_MouseMove(int index, int button, int shift, float x, float y);
// The tile images' press: the own discard, then the wall reveal.
void MJ_Image_MouseDown(int index, int button, int shift, float x, float y);
// The tile step of the table area's mouse move (x, y in table pixels): a
// raised tile drops back once the pointer has left it and the gap below it.
void DropRaisedTile(double x, double y);

// Puts the handlers on the 136 tile images and the table area.
void WireHandInput(TableWindow& f);

}  // namespace mj
