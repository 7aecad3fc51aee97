// mj_picgen: draws every picture the table client shows and writes them as PNG
// files, together with a Qt resource collection listing them:
//
//   mj_picgen <output folder>
//
// writes <out>/GIF/<id>.png, <out>/DESIGN/<name>.png and <out>/pictures.qrc,
// whose aliases are res/GIF/<id> and res/DESIGN/<name>. The drawing is fully
// deterministic: the same generator always writes the same pictures.
#include "picgen.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QSaveFile>
#include <QSet>

#include <cstdio>

namespace {

int fail(const QString& message) {
  std::fprintf(stderr, "mj_picgen: %s\n", qPrintable(message));
  return 1;
}

QString escapeXml(const QString& s) { return s.toHtmlEscaped(); }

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
  QFile::remove(qrcPath);

  for (const QString& folder : {QStringLiteral("GIF"), QStringLiteral("DESIGN")}) {
    if (!out.mkpath(folder)) return fail(QStringLiteral("cannot create %1").arg(out.filePath(folder)));
  }

  QString qrc = QStringLiteral("<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/\">\n");
  for (const picgen::Picture& pic : pictures) {
    QImage img(pic.size, pic.opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32);
    img.fill(pic.opaque ? QColor(Qt::black) : QColor(Qt::transparent));
    pic.draw(img);
    if (img.size() != pic.size) {
      return fail(QStringLiteral("%1/%2 came out %3 x %4")
                      .arg(pic.folder, pic.name)
                      .arg(img.width())
                      .arg(img.height()));
    }
    const QString relative = pic.folder + QLatin1Char('/') + pic.name + QStringLiteral(".png");
    QImageWriter writer(out.filePath(relative), "png");
    // Moderate zlib effort for the small pictures; the table backgrounds are
    // stored without compression: they are decoded at every start, and an
    // uncompressed one decodes in a third of the time (a few MB more binary).
    writer.setQuality(qint64(img.width()) * img.height() >= 256 * 256 ? 100 : 60);
    if (!writer.write(img)) {
      return fail(QStringLiteral("cannot write %1: %2").arg(out.filePath(relative), writer.errorString()));
    }
    qrc += QStringLiteral("  <file alias=\"res/%1/%2\">%3</file>\n")
               .arg(escapeXml(pic.folder), escapeXml(pic.name), escapeXml(relative));
  }
  qrc += QStringLiteral("</qresource>\n</RCC>\n");

  QSaveFile file(qrcPath);
  if (!file.open(QIODevice::WriteOnly) || file.write(qrc.toUtf8()) < 0 || !file.commit()) {
    return fail(QStringLiteral("cannot write %1").arg(qrcPath));
  }

  std::printf("mj_picgen: %d pictures in %s (%lld ms)\n", static_cast<int>(pictures.size()),
              qPrintable(QDir::toNativeSeparators(out.absolutePath())),
              static_cast<long long>(clock.elapsed()));
  return 0;
}
