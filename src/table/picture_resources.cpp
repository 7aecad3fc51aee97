#include "table/picture_resources.h"

#include "data/startup_state.h"
#include "platform/errors.h"
#include "table/table_model.h"
#include "window/main_form.h"

namespace mj {

void InitResourceIds() {
  // Below full scale the function buttons use their small pictures; the send
  // button has only one size.
  const bool fullScale = ScaleX == 1.0f;
  for (int i = 0; i <= 19; ++i) ButtonGifIds[i] = fullScale || i < 2 ? 101 + i : 379 + i;
  for (int i = 0; i <= 2; ++i) MascotGifIds[i] = 123 + i;
  for (int i = 0; i <= 179; ++i) TileGifIds[i] = 201 + i;
  // The chi button and the chi word have their pictures like the others, so
  // that an offered chi shows a button and another seat's chi its word.
  for (int i = 0; i <= 17; ++i) ClaimButtonGifIds[i] = 141 + i;
  for (int i = 0; i <= 15; ++i) DiceGifIds[i] = 161 + i;
  for (int i = 0; i <= 7; ++i) ClaimWordGifIds[i] = 183 + i;
  for (int i = 0; i <= kLastFace; ++i) FaceGifIds[i] = i < 10 ? 191 + i : 391 + i;
  for (int i = 0; i <= 7; ++i) DialogButtonGifIds[i] = 130 + i;
  for (int i = 0; i <= 3; ++i) CompassGifIds[i] = 126 + i;
  for (int i = 0; i <= 5; ++i) SmallDiceGifIds[i] = 600 + i;
}

bool LoadGifResource(plat::Image& image, int id, std::string_view type) {
  // Decoded straight from the program's resources: no file is written.
  plat::PictureRef p = plat::LoadResourcePicture(type, id);
  if (!p) return false;
  image.SetPicture(std::move(p));
  return true;
}

namespace {

plat::Image& TileImage(long long image) { return Form().MJ_Image[image]; }

void ShowInTileImage(plat::Image& tile, int id) {
  // A tile that was hidden before the call also ends up visible.
  tile.SetVisible(false);
  LoadGifResource(tile, id, "GIF");
  tile.SetVisible(true);
}

}  // namespace

void SetTilePicture(long long image, long long picture) {
  plat::Image& tile = TileImage(image);
  ShowInTileImage(tile, TileGifIds[picture]);
}

void SetImagePicture(long long image, int id) { ShowInTileImage(TileImage(image), id); }

int TilePictureIndex(int set, int suitBit, int rank) {
  return kPictureSet * set + 9 * BitIndex(static_cast<uint8_t>(suitBit)) + rank - 1;
}

std::string TileName(long long rank, long long suitBit) {
  static const char* const kHonours[] = {"东风", "南风", "西风", "北风", "红中", "发财", "白板"};
  switch (suitBit) {
    // Only the honours index an array, so only here is the rank checked.
    case 1: return rank >= 1 && rank <= 7 ? kHonours[rank - 1] : "";
    case 2: return std::to_string(rank) + "条";
    case 4: return std::to_string(rank) + "万";
    case 8: return std::to_string(rank) + "筒";
    default: return "";
  }
}

}  // namespace mj
