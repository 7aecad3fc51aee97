// Pictures: decoded once, shared by every control that shows them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

class Picture {
 public:
  virtual ~Picture() = default;
  virtual int Width() const = 0;   // pixels
  virtual int Height() const = 0;  // pixels
  // ARGB of one pixel (0xAARRGGBB); 0 outside the picture.
  virtual uint32_t PixelAt(int x, int y) const = 0;
  // Where the picture came from, e.g. "GIF/201" or "DESIGN/table1024" (for tests).
  virtual const std::string& Source() const = 0;
};
using PictureRef = std::shared_ptr<const Picture>;

// One piece of a composed picture: the source area (sx, sy, sw, sh) of a
// picture stretched onto the destination area (dx, dy, dw, dh).
struct PicturePiece {
  PictureRef picture;
  int sx, sy, sw, sh;
  int dx, dy, dw, dh;
};

class PictureProvider {
 public:
  virtual ~PictureProvider() = default;
  virtual PictureRef Load(std::string_view type, std::string_view key) = 0;
  virtual PictureRef Decode(const std::vector<uint8_t>& bytes, const std::string& source) = 0;
  // A picture from ARGB pixels, row by row (width x height of them).
  virtual PictureRef FromPixels(int width, int height, std::vector<uint32_t> argb, const std::string& source);
  // ComposePicture below; by default pixel by pixel through PixelAt and FromPixels.
  virtual PictureRef Compose(int width, int height, const PictureRef& under, const std::vector<PicturePiece>& pieces,
                             const std::string& source);
};

void InstallPictureProvider(PictureProvider* provider);

// A picture resource compiled into the program, by type and id ("GIF", 201).
// Null when there is none or it cannot be decoded.
PictureRef LoadResourcePicture(std::string_view type, int id);
// A picture of the forms' design, by name ("table1024").
PictureRef LoadDesignPicture(std::string_view name);
PictureRef DecodePicture(const std::vector<uint8_t>& bytes, const std::string& source);

// A width x height picture painted from pieces in order (later ones over
// earlier ones), stretched by nearest pixel, over a copy of `under` (null:
// transparent). Pieces with an empty area or no picture paint nothing.
PictureRef ComposePicture(int width, int height, const PictureRef& under, const std::vector<PicturePiece>& pieces,
                          const std::string& source);

}  // namespace plat
