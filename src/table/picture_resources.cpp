#include "table/picture_resources.h"

namespace mj {

plat::FixedArray<plat::Int16, 0, 17> ButtonGifIds;

// Filled in by the picture-resource module.
void InitResourceIds() {}

bool LoadGifResource(plat::Image& image, int id) {
  plat::PictureRef p = plat::LoadResourcePicture("GIF", id);
  if (!p) return false;
  image.SetPicture(std::move(p));
  return true;
}

}  // namespace mj
