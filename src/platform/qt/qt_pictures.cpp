// Pictures decoded with QImage from the resources compiled into the program.
#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <future>
#include <map>
#include <string>

#include "platform/picture.h"
#include "platform/qt/qt_parts.h"

namespace plat::qtb {

namespace {

QImage DecodeImage(const QByteArray& encoded) {
  QImage img;
  if (!img.loadFromData(encoded)) return QImage();
  return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

class QtPicture : public Picture {
 public:
  QtPicture(QImage img, std::string source)
      : img_(std::move(img)), w_(img_.width()), h_(img_.height()), source_(std::move(source)) {}
  // A picture being decoded on a worker thread; its size comes from the
  // file's header, its pixels are waited for when first drawn or read.
  QtPicture(std::future<QImage> pending, QSize size, std::string source)
      : pending_(std::move(pending)), w_(size.width()), h_(size.height()), source_(std::move(source)) {}
  int Width() const override { return w_; }
  int Height() const override { return h_; }
  uint32_t PixelAt(int x, int y) const override {
    const QImage& img = image();
    if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) return 0;
    return img.pixel(x, y);
  }
  const std::string& Source() const override { return source_; }
  // Used on the user-interface thread only.
  const QImage& image() const {
    if (pending_.valid()) img_ = pending_.get();
    return img_;
  }

 private:
  mutable std::future<QImage> pending_;
  mutable QImage img_;
  int w_, h_;
  std::string source_;
};

// Pictures at least this many pixels large (the table backgrounds) are decoded
// on a worker thread while start-up goes on, instead of holding it up.
constexpr qint64 kDecodeAsidePixels = 256 * 256;

class QtPictureProvider : public PictureProvider {
 public:
  PictureRef Load(std::string_view type, std::string_view key) override {
    const std::string source = std::string(type) + "/" + std::string(key);
    if (auto it = cache_.find(source); it != cache_.end()) return it->second;
    QFile f(QString::fromStdString(":/res/" + source));
    if (!f.open(QIODevice::ReadOnly)) return nullptr;
    QByteArray encoded = f.readAll();
    std::shared_ptr<QtPicture> pic;
    QBuffer buffer(&encoded);
    QImageReader reader(&buffer);
    const QSize size = reader.canRead() ? reader.size() : QSize();
    if (size.isValid() && qint64(size.width()) * size.height() >= kDecodeAsidePixels) {
      pic = std::make_shared<QtPicture>(std::async(std::launch::async, DecodeImage, encoded), size, source);
    } else {
      QImage img = DecodeImage(encoded);
      if (img.isNull()) return nullptr;
      pic = std::make_shared<QtPicture>(std::move(img), source);
    }
    cache_[source] = pic;
    return pic;
  }

  PictureRef Decode(const std::vector<uint8_t>& bytes, const std::string& source) override {
    QImage img;
    if (!img.loadFromData(bytes.data(), static_cast<int>(bytes.size()))) return nullptr;
    return std::make_shared<QtPicture>(img.convertToFormat(QImage::Format_ARGB32_Premultiplied), source);
  }

  PictureRef Compose(int width, int height, const PictureRef& under, const std::vector<PicturePiece>& pieces,
                     const std::string& source) override {
    QImage canvas(width, height, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (const QImage* img = ImageOf(under.get())) p.drawImage(0, 0, *img);
    for (const PicturePiece& piece : pieces) {
      const QImage* img = ImageOf(piece.picture.get());
      if (!img || piece.sw <= 0 || piece.sh <= 0 || piece.dw <= 0 || piece.dh <= 0) continue;
      p.drawImage(QRect(piece.dx, piece.dy, piece.dw, piece.dh), *img, QRect(piece.sx, piece.sy, piece.sw, piece.sh));
    }
    p.end();
    return std::make_shared<QtPicture>(std::move(canvas), source);
  }

  PictureRef FromPixels(int width, int height, std::vector<uint32_t> argb, const std::string& source) override {
    QImage img(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
      std::copy_n(argb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width), width,
                  reinterpret_cast<uint32_t*>(img.scanLine(y)));
    return std::make_shared<QtPicture>(img.convertToFormat(QImage::Format_ARGB32_Premultiplied), source);
  }

 private:
  std::map<std::string, PictureRef> cache_;  // decoded once, shared
};

}  // namespace

const QImage* ImageOf(const Picture* p) {
  auto* q = dynamic_cast<const QtPicture*>(p);
  return q ? &q->image() : nullptr;
}

void InstallQtPictures() {
  static QtPictureProvider provider;
  InstallPictureProvider(&provider);
}

}  // namespace plat::qtb
