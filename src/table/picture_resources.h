// The picture-resource tables and loading a picture resource into a control.
#pragma once

#include "platform/controls.h"
#include "platform/fixed_array.h"
#include "platform/numbers.h"

namespace mj {

// Resource ids of the function buttons' pictures (element 4 "start", 6 "continue").
extern plat::FixedArray<plat::Int16, 0, 17> ButtonGifIds;

// Fills the picture-resource tables, once at start-up.
void InitResourceIds();
// Puts picture resource id into the image; false (keeping the old picture) when
// there is no such picture.
bool LoadGifResource(plat::Image& image, int id);

}  // namespace mj
