// Pictures with QImage from the resources compiled into the program.
//
// A picture of the resources is decoded when it is first painted or read, not
// when it is loaded: loading reads only the size from the picture's header,
// so a window may load every picture of its design and pay only for those it
// shows. The encoded bytes are read in place from the program's resources,
// never copied, and the large opaque pictures, stored as their pixels, are
// painted from where they lie without any decoding. A composed picture (the skin frame) is painted straight from
// its pieces, clipped to what is being repainted; its pixels are made only when
// something reads them. One composed over another of the same size that has
// not been made yet takes over its pieces, so the one underneath is never made.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QResource>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/picture.h"
#include "platform/qt/qt_parts.h"
#include "platform/qt/qt_pictures_test_access.h"

namespace plat::qtb {

namespace {

// Pixels the painter draws without converting them. A picture without an
// alpha channel stays opaque RGB32: it paints and reads exactly as its
// premultiplied copy would, without the copy.
QImage Paintable(QImage img) {
  if (img.isNull()) return img;
  // Converted in place where Qt can (a decoded picture is not shared yet).
  img.convertTo(img.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  return img;
}

// A reader of encoded bytes. The program's own pictures are PNG or BMP: naming
// the format, and asking no plug-in whether it reads it better, spares loading
// every image-format plug-in to ask which of them knows the bytes.
class Reader {
 public:
  explicit Reader(const QByteArray& encoded) {
    static const QByteArray kPng("\x89PNG\r\n\x1a\n", 8);
    buffer_.setData(encoded);  // shares the bytes, copies none
    buffer_.open(QIODevice::ReadOnly);
    reader_.setDevice(&buffer_);
    const char* format = encoded.startsWith(kPng) ? "png" : encoded.startsWith("BM") ? "bmp" : nullptr;
    if (format) {
      reader_.setFormat(format);
      reader_.setAutoDetectImageFormat(false);
    }
  }
  // The size the header gives; empty when it is no picture Qt reads. (A
  // top-down BMP tells its height as a negative number.)
  QSize HeaderSize() {
    if (!reader_.canRead()) return QSize();
    const QSize size = reader_.size();
    return QSize(size.width(), std::abs(size.height()));
  }
  QImage Read() { return Paintable(reader_.read()); }

 private:
  QBuffer buffer_;
  QImageReader reader_;
};

uint32_t Le32(const uchar* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The pixels of a 32-bit top-down BMP without compression, as the program's
// large opaque pictures are stored, used where they lie: each pixel is the
// little-endian 0xFFRRGGBB of QImage's RGB32 already (the generator writes the
// unused fourth byte as 255). Null for any other picture, and for one whose
// rows do not lie 4-byte aligned, as QImage needs them.
QImage PixelsInPlace(const QByteArray& encoded) {
  if constexpr (std::endian::native != std::endian::little) return QImage();
  constexpr qsizetype kHeaders = 14 + 40;
  if (encoded.size() < kHeaders || !encoded.startsWith("BM")) return QImage();
  const auto* b = reinterpret_cast<const uchar*>(encoded.constData());
  const uint32_t pixelsAt = Le32(b + 10);
  const uint32_t infoSize = Le32(b + 14);
  const auto width = static_cast<int32_t>(Le32(b + 18));
  const auto height = static_cast<int32_t>(Le32(b + 22));
  const bool plain = b[26] == 1 && b[27] == 0 && b[28] == 32 && b[29] == 0 && Le32(b + 30) == 0;
  // Top-down rows (a negative height), of a size QImage takes.
  if (!plain || infoSize < 40 || width <= 0 || width > 32768 || height >= 0 || height < -32768) return QImage();
  const qsizetype rowBytes = 4 * qsizetype(width);
  const qsizetype rows = -qsizetype(height);
  if (pixelsAt < 14 + infoSize || qsizetype(pixelsAt) + rowBytes * rows > encoded.size()) return QImage();
  const uchar* pixels = b + pixelsAt;
  if (reinterpret_cast<quintptr>(pixels) % 4 != 0) return QImage();
  return QImage(pixels, width, int(rows), rowBytes, QImage::Format_RGB32);
}

class QtPicture : public Picture {
 public:
  int Width() const override { return size_.width(); }
  int Height() const override { return size_.height(); }
  uint32_t PixelAt(int x, int y) const override {
    const QImage& img = Image();
    if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) return 0;
    return img.pixel(x, y);
  }
  const std::string& Source() const override { return source_; }
  bool Decoded() const { return made_; }

  // The pixels, made now if they have not been made yet.
  const QImage& Image() const {
    if (!made_) {
      made_ = true;
      img_ = Make();
    }
    return img_;
  }

 protected:
  QtPicture(QSize size, std::string source) : size_(size), source_(std::move(source)) {}
  explicit QtPicture(QImage img, std::string source)
      : size_(img.size()), source_(std::move(source)), made_(true), img_(std::move(img)) {}
  virtual QImage Make() const { return QImage(); }

 private:
  QSize size_;
  std::string source_;
  mutable bool made_ = false;
  mutable QImage img_;
};

// A picture whose pixels exist already.
class DecodedPicture : public QtPicture {
 public:
  DecodedPicture(QImage img, std::string source) : QtPicture(std::move(img), std::move(source)) {}
};

// A picture of the compiled resources, decoded when first needed (or, stored as
// its pixels, used where it lies). The bytes belong to the program and stay
// where they are for its whole life.
class ResourcePicture : public QtPicture {
 public:
  ResourcePicture(QByteArray encoded, QSize size, std::string source)
      : QtPicture(size, std::move(source)), encoded_(std::move(encoded)) {}

 protected:
  QImage Make() const override {
    QImage img = PixelsInPlace(encoded_);
    if (img.isNull()) img = Reader(encoded_).Read();
    // The header promised this size; a picture that decodes otherwise is damaged.
    if (img.size() != QSize(Width(), Height())) img = QImage();
    encoded_.clear();
    return img;
  }

 private:
  mutable QByteArray encoded_;
};

// Pieces painted over a copy of another picture, when first needed.
class ComposedPicture : public QtPicture {
 public:
  ComposedPicture(int width, int height, PictureRef under, std::vector<PicturePiece> pieces, std::string source)
      : QtPicture(QSize(width, height), std::move(source)), under_(std::move(under)), pieces_(std::move(pieces)) {}

  // Its own pieces, after those of the not yet composed picture of the same
  // size beneath it (whose picture beneath becomes its own).
  // Paints what Make would make, with its top-left corner at `at`, without
  // making it.
  void PaintPieces(QPainter& p, QPointF at) const {
    p.save();
    p.setClipRect(QRectF(at, QSizeF(Width(), Height())), Qt::IntersectClip);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    DrawPicture(p, at, under_.get());
    for (const PicturePiece& piece : pieces_) {
      const QImage* img = ImageOf(piece.picture.get());
      if (!img || piece.sw <= 0 || piece.sh <= 0 || piece.dw <= 0 || piece.dh <= 0) continue;
      DrawImageHere(p, QRectF(at.x() + piece.dx, at.y() + piece.dy, piece.dw, piece.dh), *img,
                    QRectF(piece.sx, piece.sy, piece.sw, piece.sh));
    }
    p.restore();
  }

  void TakeOver(const ComposedPicture& below) {
    std::vector<PicturePiece> all = below.pieces_;
    all.insert(all.end(), pieces_.begin(), pieces_.end());
    pieces_ = std::move(all);
    under_ = below.under_;
  }

 protected:
  QImage Make() const override {
    QImage canvas(Width(), Height(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (const QImage* img = ImageOf(under_.get())) DrawImageHere(p, QRectF(img->rect()), *img, QRectF(img->rect()));
    for (const PicturePiece& piece : pieces_) {
      const QImage* img = ImageOf(piece.picture.get());
      if (!img || piece.sw <= 0 || piece.sh <= 0 || piece.dw <= 0 || piece.dh <= 0) continue;
      DrawImageHere(p, QRectF(piece.dx, piece.dy, piece.dw, piece.dh), *img,
                    QRectF(piece.sx, piece.sy, piece.sw, piece.sh));
    }
    p.end();
    // What it was made of is no longer needed.
    under_.reset();
    pieces_.clear();
    return canvas;
  }

 private:
  mutable PictureRef under_;
  mutable std::vector<PicturePiece> pieces_;
};

// The encoded bytes of a compiled resource, in place when it is stored as it is.
QByteArray ResourceBytes(const QString& path) {
  const QResource res(path);
  if (!res.isValid() || res.size() <= 0) return QByteArray();
  if (res.compressionAlgorithm() == QResource::NoCompression)
    return QByteArray::fromRawData(reinterpret_cast<const char*>(res.data()), static_cast<qsizetype>(res.size()));
  return res.uncompressedData();
}

class QtPictureProvider : public PictureProvider {
 public:
  PictureRef Load(std::string_view type, std::string_view key) override {
    const std::string source = std::string(type) + "/" + std::string(key);
    if (auto it = cache_.find(source); it != cache_.end()) return it->second;
    QByteArray encoded = ResourceBytes(QString::fromStdString(":/res/" + source));
    if (encoded.isEmpty()) return nullptr;
    const QImage inPlace = PixelsInPlace(encoded);
    const QSize size = inPlace.isNull() ? Reader(encoded).HeaderSize() : inPlace.size();
    if (size.isEmpty()) return nullptr;
    auto pic = std::make_shared<ResourcePicture>(std::move(encoded), size, source);
    cache_[source] = pic;
    return pic;
  }

  PictureRef Decode(const std::vector<uint8_t>& bytes, const std::string& source) override {
    const QByteArray encoded =
        QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    QImage img = Reader(encoded).Read();
    if (img.isNull()) return nullptr;
    return std::make_shared<DecodedPicture>(std::move(img), source);
  }

  PictureRef Compose(int width, int height, const PictureRef& under, const std::vector<PicturePiece>& pieces,
                     const std::string& source) override {
    auto pic = std::make_shared<ComposedPicture>(width, height, under, pieces, source);
    auto* below = dynamic_cast<const ComposedPicture*>(under.get());
    if (below && !below->Decoded() && below->Width() == width && below->Height() == height) pic->TakeOver(*below);
    return pic;
  }

  PictureRef FromPixels(int width, int height, std::vector<uint32_t> argb, const std::string& source) override {
    QImage img(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
      std::copy_n(argb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width), width,
                  reinterpret_cast<uint32_t*>(img.scanLine(y)));
    return std::make_shared<DecodedPicture>(img.convertToFormat(QImage::Format_ARGB32_Premultiplied), source);
  }

 private:
  std::map<std::string, PictureRef> cache_;  // loaded once, shared
};

}  // namespace

const QImage* ImageOf(const Picture* p) {
  auto* q = dynamic_cast<const QtPicture*>(p);
  return q ? &q->Image() : nullptr;
}

void DrawImageHere(QPainter& p, const QRectF& target, const QImage& image, const QRectF& source) {
  // The engine splits a draw of 96 spans or more; a clipped region can give a
  // row two spans, so bands of 32 rows stay below that.
  constexpr int kBand = 32;
  QRect rows = p.transform().mapRect(target).toAlignedRect();
  if (p.hasClipping()) rows &= p.transform().mapRect(p.clipBoundingRect()).toAlignedRect();
  if (rows.height() < 3 * kBand) {
    if (!rows.isEmpty()) p.drawImage(target, image, source);
    return;
  }
  const QTransform toLogical = p.transform().inverted();
  for (int y = rows.top(); y <= rows.bottom(); y += kBand) {
    p.save();
    p.setClipRect(toLogical.mapRect(QRectF(rows.left(), y, rows.width(), kBand)), Qt::IntersectClip);
    p.drawImage(target, image, source);
    p.restore();
  }
}

void DrawPicture(QPainter& p, QPointF at, const Picture* picture) {
  if (auto* composed = dynamic_cast<const ComposedPicture*>(picture); composed && !composed->Decoded()) {
    composed->PaintPieces(p, at);
    return;
  }
  const QImage* img = ImageOf(picture);
  if (!img || img->isNull()) return;
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  DrawImageHere(p, QRectF(at, img->size()), *img, QRectF(img->rect()));
}

bool PictureDecoded(const Picture* p) {
  auto* q = dynamic_cast<const QtPicture*>(p);
  return q && q->Decoded();
}

void InstallQtPictures() {
  static QtPictureProvider provider;
  InstallPictureProvider(&provider);
}

}  // namespace plat::qtb
