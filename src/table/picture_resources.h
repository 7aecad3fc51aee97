// The picture-resource tables, loading a picture resource into a control,
// showing tile pictures in the tile images, and the tiles' Chinese names.
#pragma once

#include <string>
#include <string_view>

#include "data/picture_tables.h"
#include "platform/controls.h"
#include "platform/fixed_array.h"
#include "platform/numbers.h"

namespace mj {

// Fills the picture-resource tables, once at start-up; reads ScaleX, which must
// be set first (the small function-button pictures below full scale).
void InitResourceIds();

// Puts picture resource (type, id) into the image, decoded from the program's
// own resources. False, keeping the old picture, when there is no such picture
// or it cannot be decoded.
bool LoadGifResource(plat::Image& image, int id, std::string_view type = "GIF");

// Shows tile picture `picture` (0..179, by TileGifIds) in tile image
// MJ_Image(image). The image is left visible, also when the load failed.
void SetTilePicture(long long image, long long picture);
// The same with a picture resource id instead of a tile picture index.
void SetImagePicture(long long image, int id);

// The tile picture index of a tile (suit bit, rank) in a set: 36 x set +
// 9 x suit index + rank - 1. Sets: 0 own lying, 1 left, 2 top, 3 right seat
// lying, 4 own standing; within a set index 7 is a standing, 8 a lying back.
int TilePictureIndex(int set, int suitBit, int rank);

// "红中" for rank 5 of the honours, "9筒" for rank 9 of suit bit 8; empty for an
// honour rank outside 1..7 or an unknown suit bit.
std::string TileName(long long rank, long long suitBit);

}  // namespace mj
