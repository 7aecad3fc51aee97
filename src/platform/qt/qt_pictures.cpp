// Pictures with QImage from the resources compiled into the program.
//
// A picture of the resources is decoded when it is first painted or read, not
// when it is loaded: loading reads only the size from the picture's header,
// so a window may load every picture of its design and pay only for those it
// shows. The encoded bytes are read in place from the program's resources,
// never copied. A composed picture is likewise painted from its pieces when
// first needed; one composed over another of the same size that has not been
// needed yet takes over its pieces, so the picture underneath is never made.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QResource>
#include <algorithm>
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
  if (!img.hasAlphaChannel())
    return img.format() == QImage::Format_RGB32 ? img : img.convertToFormat(QImage::Format_RGB32);
  return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// A reader of encoded bytes. The program's own pictures are PNG: naming the
// format, and asking no plug-in whether it reads it better, spares loading
// every image-format plug-in to ask which of them knows the bytes.
class Reader {
 public:
  explicit Reader(const QByteArray& encoded) {
    static const QByteArray kPng("\x89PNG\r\n\x1a\n", 8);
    buffer_.setData(encoded);  // shares the bytes, copies none
    buffer_.open(QIODevice::ReadOnly);
    reader_.setDevice(&buffer_);
    if (encoded.startsWith(kPng)) {
      reader_.setFormat("png");
      reader_.setAutoDetectImageFormat(false);
    }
  }
  // The size the header gives; empty when it is no picture Qt reads.
  QSize HeaderSize() { return reader_.canRead() ? reader_.size() : QSize(); }
  QImage Read() { return Paintable(reader_.read()); }

 private:
  QBuffer buffer_;
  QImageReader reader_;
};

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

// A picture of the compiled resources, decoded when first needed. The bytes
// belong to the program and stay where they are for its whole life.
class ResourcePicture : public QtPicture {
 public:
  ResourcePicture(QByteArray encoded, QSize size, std::string source)
      : QtPicture(size, std::move(source)), encoded_(std::move(encoded)) {}

 protected:
  QImage Make() const override {
    QImage img = Reader(encoded_).Read();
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
    if (const QImage* img = ImageOf(under_.get())) p.drawImage(0, 0, *img);
    for (const PicturePiece& piece : pieces_) {
      const QImage* img = ImageOf(piece.picture.get());
      if (!img || piece.sw <= 0 || piece.sh <= 0 || piece.dw <= 0 || piece.dh <= 0) continue;
      p.drawImage(QRect(piece.dx, piece.dy, piece.dw, piece.dh), *img, QRect(piece.sx, piece.sy, piece.sw, piece.sh));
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
    const QSize size = Reader(encoded).HeaderSize();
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

bool PictureDecoded(const Picture* p) {
  auto* q = dynamic_cast<const QtPicture*>(p);
  return q && q->Decoded();
}

void InstallQtPictures() {
  static QtPictureProvider provider;
  InstallPictureProvider(&provider);
}

}  // namespace plat::qtb
