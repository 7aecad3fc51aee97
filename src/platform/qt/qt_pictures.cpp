// Pictures decoded with QImage from the resources compiled into the program.
#include <QFile>
#include <QImage>
#include <QPainter>
#include <algorithm>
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
  QtPicture(QImage img, std::string source) : img_(std::move(img)), source_(std::move(source)) {}
  int Width() const override { return img_.width(); }
  int Height() const override { return img_.height(); }
  uint32_t PixelAt(int x, int y) const override {
    if (x < 0 || y < 0 || x >= img_.width() || y >= img_.height()) return 0;
    return img_.pixel(x, y);
  }
  const std::string& Source() const override { return source_; }
  const QImage& image() const { return img_; }

 private:
  QImage img_;
  std::string source_;
};

class QtPictureProvider : public PictureProvider {
 public:
  PictureRef Load(std::string_view type, std::string_view key) override {
    const std::string source = std::string(type) + "/" + std::string(key);
    if (auto it = cache_.find(source); it != cache_.end()) return it->second;
    QFile f(QString::fromStdString(":/res/" + source));
    if (!f.open(QIODevice::ReadOnly)) return nullptr;
    QImage img = DecodeImage(f.readAll());
    if (img.isNull()) return nullptr;
    auto pic = std::make_shared<QtPicture>(std::move(img), source);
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
