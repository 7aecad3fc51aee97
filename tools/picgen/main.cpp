// mj_picgen: draws every picture the table client shows and writes them as
// files, together with the Qt resource collections listing them:
//
//   mj_picgen <output folder>
//
// writes <out>/GIF/<id>.png, <out>/DESIGN/<name>.png (or .bmp), and
// <out>/pictures.qrc and <out>/pixels.qrc, whose aliases are res/GIF/<id> and
// res/DESIGN/<name>. The large opaque pictures (the table backgrounds, the
// side windows' backgrounds) are stored as 32-bit top-down BMP, whose rows are
// the very pixels the painter draws: the program uses them where they lie, with
// nothing to decode and nothing copied. They go into a collection of their
// own, so that every file of it, and so every pixel row, starts 4-byte aligned
// in the program. The drawing is fully deterministic: the same generator
// always writes the same pictures.
#include "picgen.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QSaveFile>
#include <QSet>

#include <cstdio>
#include <utility>

namespace {

int fail(const QString& message) {
  std::fprintf(stderr, "mj_picgen: %s\n", qPrintable(message));
  return 1;
}

QString escapeXml(const QString& s) { return s.toHtmlEscaped(); }

// Large opaque pictures are stored as their pixels.
bool storedAsPixels(const picgen::Picture& pic) {
  return pic.opaque && qint64(pic.size.width()) * pic.size.height() >= 256 * 256;
}

void putLe16(QByteArray& b, int at, quint16 v) {
  b[at] = char(v & 0xff);
  b[at + 1] = char(v >> 8);
}
void putLe32(QByteArray& b, int at, quint32 v) {
  for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xff);
}

// An opaque picture as a 32-bit top-down BMP: the file and information headers,
// two bytes of padding so that the pixels start at a multiple of 4 (the file's
// size is one too), then the rows top first, each pixel the little-endian
// 0xFFRRGGBB of QImage's RGB32.
QByteArray bmpOf(const QImage& picture) {
  const QImage img = picture.convertToFormat(QImage::Format_RGB32);
  constexpr int kPixelsAt = 56;
  const int rowBytes = 4 * img.width();
  QByteArray b(kPixelsAt + rowBytes * img.height(), '\0');
  b[0] = 'B';
  b[1] = 'M';
  putLe32(b, 2, quint32(b.size()));
  putLe32(b, 10, kPixelsAt);
  putLe32(b, 14, 40);  // information header size
  putLe32(b, 18, quint32(img.width()));
  putLe32(b, 22, quint32(-img.height()));  // negative: top row first
  putLe16(b, 26, 1);                       // planes
  putLe16(b, 28, 32);                      // bits per pixel
  putLe32(b, 30, 0);                       // no compression
  putLe32(b, 34, quint32(rowBytes * img.height()));
  putLe32(b, 38, 2835);  // 72 dpi
  putLe32(b, 42, 2835);
  for (int y = 0; y < img.height(); ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < img.width(); ++x) putLe32(b, kPixelsAt + y * rowBytes + 4 * x, 0xff000000u | row[x]);
  }
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  // Fonts need a GUI application, but never a display.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);

  const QStringList args = app.arguments();
  if (args.size() != 2 || args[1].startsWith(QLatin1Char('-'))) {
    std::fprintf(stderr, "usage: mj_picgen <output folder>\n");
    return 2;
  }
  const QDir out(args[1]);

  QElapsedTimer clock;
  clock.start();

  picgen::Catalogue pictures;
  picgen::addResourcePictures(pictures);
  picgen::addFacePictures(pictures);
  picgen::addTilePictures(pictures);
  picgen::addDesignPictures(pictures);

  QSet<QString> seen;
  for (const picgen::Picture& pic : pictures) {
    const QString key = pic.folder + QLatin1Char('/') + pic.name;
    if (seen.contains(key)) return fail(QStringLiteral("picture %1 is drawn twice").arg(key));
    seen.insert(key);
  }

  // A stale collection must not survive a failed run.
  const QString qrcPath = out.filePath(QStringLiteral("pictures.qrc"));
  const QString pixelsQrcPath = out.filePath(QStringLiteral("pixels.qrc"));
  QFile::remove(qrcPath);
  QFile::remove(pixelsQrcPath);

  for (const QString& folder : {QStringLiteral("GIF"), QStringLiteral("DESIGN")}) {
    if (!out.mkpath(folder)) return fail(QStringLiteral("cannot create %1").arg(out.filePath(folder)));
  }

  const QString qrcHead = QStringLiteral("<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/\">\n");
  QString qrc = qrcHead;
  QString pixelsQrc = qrcHead;
  for (const picgen::Picture& pic : pictures) {
    QImage img(pic.size, pic.opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32);
    img.fill(pic.opaque ? QColor(Qt::black) : QColor(Qt::transparent));
    pic.draw(img);
    if (img.size() != pic.size) {
      return fail(
          QStringLiteral("%1/%2 came out %3 x %4").arg(pic.folder, pic.name).arg(img.width()).arg(img.height()));
    }
    const bool pixels = storedAsPixels(pic);
    const QString relative =
        pic.folder + QLatin1Char('/') + pic.name + (pixels ? QStringLiteral(".bmp") : QStringLiteral(".png"));
    if (pixels) {
      QSaveFile bmp(out.filePath(relative));
      if (!bmp.open(QIODevice::WriteOnly) || bmp.write(bmpOf(img)) < 0 || !bmp.commit())
        return fail(QStringLiteral("cannot write %1").arg(out.filePath(relative)));
    } else {
      QImageWriter writer(out.filePath(relative), "png");
      // Moderate zlib effort for the small pictures; a large one (with an alpha
      // channel) is stored without compression, which decodes fastest.
      writer.setQuality(qint64(img.width()) * img.height() >= 256 * 256 ? 100 : 60);
      if (!writer.write(img)) {
        return fail(QStringLiteral("cannot write %1: %2").arg(out.filePath(relative), writer.errorString()));
      }
    }
    (pixels ? pixelsQrc : qrc) += QStringLiteral("  <file alias=\"res/%1/%2\">%3</file>\n")
                                      .arg(escapeXml(pic.folder), escapeXml(pic.name), escapeXml(relative));
  }
  const QString qrcTail = QStringLiteral("</qresource>\n</RCC>\n");
  qrc += qrcTail;
  pixelsQrc += qrcTail;

  // The pixels' collection first: the other one is the build's sign of a complete run.
  for (const auto& [path, text] : {std::pair{pixelsQrcPath, pixelsQrc}, std::pair{qrcPath, qrc}}) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
      return fail(QStringLiteral("cannot write %1").arg(path));
    }
  }

  std::printf("mj_picgen: %d pictures in %s (%lld ms)\n", static_cast<int>(pictures.size()),
              qPrintable(QDir::toNativeSeparators(out.absolutePath())), static_cast<long long>(clock.elapsed()));
  return 0;
}
