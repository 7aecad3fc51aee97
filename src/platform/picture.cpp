#include "platform/picture.h"

#include <string>

namespace plat {

namespace {
PictureProvider* g_provider = nullptr;
}

void InstallPictureProvider(PictureProvider* provider) { g_provider = provider; }

PictureRef LoadResourcePicture(std::string_view type, int id) {
  if (!g_provider) return nullptr;
  return g_provider->Load(type, std::to_string(id));
}

PictureRef LoadDesignPicture(std::string_view name) {
  if (!g_provider) return nullptr;
  return g_provider->Load("DESIGN", name);
}

PictureRef DecodePicture(const std::vector<uint8_t>& bytes, const std::string& source) {
  if (!g_provider) return nullptr;
  return g_provider->Decode(bytes, source);
}

}  // namespace plat
