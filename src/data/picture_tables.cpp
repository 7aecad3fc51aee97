/*
 * Defines the picture-id tables, which hold only zeros after a reset until InitResourceIds fills
 * them.
 */
#include "data/picture_tables.h"

namespace mj {

plat::FixedArray<plat::Int16, 0, 19> ButtonGifIds;
plat::FixedArray<plat::Int16, 0, 2> MascotGifIds;
// Both bounds are inclusive, giving 180 entries: the last, set 4, suit index 3, rank 9, is 36 x 4
// + 9 x 3 + 9 - 1 = 179.
plat::FixedArray<plat::Int16, 0, 179> TileGifIds;
plat::FixedArray<plat::Int16, 0, 17> ClaimButtonGifIds;
plat::FixedArray<plat::Int16, 0, 15> DiceGifIds;
plat::FixedArray<plat::Int16, 0, 7> ClaimWordGifIds;
plat::FixedArray<plat::Int16, 0, kLastFace> FaceGifIds;
plat::FixedArray<plat::Int16, 0, 7> DialogButtonGifIds;
plat::FixedArray<plat::Int16, 0, 3> CompassGifIds;
plat::FixedArray<plat::Int16, 0, 5> SmallDiceGifIds;

void ResetPictureTables() {
  ButtonGifIds.Fill(0);
  MascotGifIds.Fill(0);
  TileGifIds.Fill(0);
  ClaimButtonGifIds.Fill(0);
  DiceGifIds.Fill(0);
  ClaimWordGifIds.Fill(0);
  FaceGifIds.Fill(0);
  DialogButtonGifIds.Fill(0);
  CompassGifIds.Fill(0);
  SmallDiceGifIds.Fill(0);
}

}  // namespace mj
