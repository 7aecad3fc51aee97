// Tiles moving on the table for a seated player: a discard shown in the
// centre and laid into its owner's pile at the next deal or draw, and the
// tiles of a deal or a draw taken from the wall into a seat's hand.
#pragma once

#include "data/message_frame.h"

namespace mj {

// A seat's discard (seat code, tile code). Another seat's tile is shown in the
// centre with the image that ended its hand; the own tile is already there.
void ShowDiscard(int seat, int tile);
// A deal (count 4: tiles 0..3) or a draw (count 1: tiles 3) for the seat code.
// First lays the pending discard into its owner's pile (unless a gang came in
// between), then places the tiles: faces for the own seat, backs for others.
void DrawTiles(int seat, int count, const plat::FixedArray<plat::Int16, 0, 3>& tiles);

// The image a deal or ordinary draw takes from the wall head, and the one a
// replacement draw takes from the tail; the cursor moves on.
int TakeFromWallHead();
int TakeFromWallTail();

// Lays tile image `image` at relative seat r's pile cursor with the seat's
// discard size and stacking, records it as the last laid discard's cursor and
// moves the cursor on (rows of eight). The picture is the caller's.
void LayIntoPile(int r, int image);
// A claim takes the last discard: when it already lies in its pile (the
// rebuilt table's last pile tile), the pile's cursor goes back to its place.
void GiveBackLaidDiscard();

}  // namespace mj
