/*
 * Builds pictures through an installed provider and supplies the default pixel store behind it.
 * The free functions forward to g_provider and give null while there is none; ComposePicture also
 * refuses an empty size before Compose allocates. Compose fills one pixel buffer, first from the
 * picture underneath and then from the pieces, and hands it to FromPixels.
 */
#include "platform/picture.h"

#include <algorithm>
#include <string>

namespace plat {

namespace {
PictureProvider* g_provider = nullptr;

class PixelPicture : public Picture {
 public:
  PixelPicture(int w, int h, std::vector<uint32_t> argb, std::string source)
      : w_(w), h_(h), argb_(std::move(argb)), source_(std::move(source)) {}
  int Width() const override { return w_; }
  int Height() const override { return h_; }
  uint32_t PixelAt(int x, int y) const override {
    // Compose may ask for source areas that reach past the edge; such reads give 0, which is
    // transparent.
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return 0;
    // Pixels lie row by row, so argb_ must hold w_ * h_ entries.
    return argb_[static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) + static_cast<std::size_t>(x)];
  }
  const std::string& Source() const override { return source_; }

 private:
  int w_, h_;
  std::vector<uint32_t> argb_;
  std::string source_;
};
}  // namespace

PictureRef PictureProvider::FromPixels(int width, int height, std::vector<uint32_t> argb, const std::string& source) {
  return std::make_shared<PixelPicture>(width, height, std::move(argb), source);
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

PictureRef PictureProvider::Compose(int width, int height, const PictureRef& under,
                                    const std::vector<PicturePiece>& pieces, const std::string& source) {
  std::vector<uint32_t> px(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  auto at = [&](int x, int y) -> uint32_t& {
    return px[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  };
  if (under)
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) at(x, y) = under->PixelAt(x, y);
  for (const PicturePiece& p : pieces) {
    // Skipping empty areas also keeps p.dh and p.dw above zero for the divisions below.
    if (!p.picture || p.sw <= 0 || p.sh <= 0 || p.dw <= 0 || p.dh <= 0) continue;
    for (int y = std::max(p.dy, 0); y < std::min(p.dy + p.dh, height); ++y) {
      // The offset counts from the piece's own top, not from the clipped start: with dy -2, dh 4
      // and sh 8, row y 0 reads source row 2 * 8 / 4 = 4. The product is taken in 64 bits.
      const int sy = p.sy + static_cast<int>(static_cast<long long>(y - p.dy) * p.sh / p.dh);
      for (int x = std::max(p.dx, 0); x < std::min(p.dx + p.dw, width); ++x) {
        const int sx = p.sx + static_cast<int>(static_cast<long long>(x - p.dx) * p.sw / p.dw);
        // Pixels overwrite and are not blended, so a transparent pixel of a piece replaces what
        // lies under it.
        at(x, y) = p.picture->PixelAt(sx, sy);
      }
    }
  }
  return FromPixels(width, height, std::move(px), source);
}

PictureRef ComposePicture(int width, int height, const PictureRef& under, const std::vector<PicturePiece>& pieces,
                          const std::string& source) {
  if (!g_provider || width <= 0 || height <= 0) return nullptr;
  return g_provider->Compose(width, height, under, pieces, source);
}

}  // namespace plat
