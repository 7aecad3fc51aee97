// A seat's concealed tiles in display order, and finding the own hand slot a
// tile image shows.
#pragma once

#include <cstdint>

namespace mj {

// Sorts the tile codes of the seat's first `count` concealed slots ("筒", "万",
// "条", honours, each by rising rank; a 0 last) and repaints their images: the
// own standing faces for seat 0, the lying faces for the other seats. After
// the deal only the own tiles whose code changed are repainted. The images
// stay where they are.
void SortHandTiles(int seat, int count);
// True when the image shows one of the own concealed tiles.
bool IsOwnHandImage(int image);
// The own concealed slot that shows the image, -1 for none.
int FindOwnHandSlot(int image);

// The display order of two tile codes: true when a goes after b.
bool TileGoesAfter(int a, int b);

}  // namespace mj
