// korvex_pictures: draws the sample plug-in's two chest pictures and writes
// them as PNG bytes into a C++ source compiled into the plug-in:
//
//   korvex_pictures <output.cpp>
#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

void drawChest(QImage& img, bool open) {
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal w = img.width(), h = img.height();
  const QColor wood(139, 69, 19), dark(90, 42, 10), gold(255, 200, 40);
  const QRectF body(2, h * 0.42, w - 4, h * 0.56);
  QLinearGradient g(body.topLeft(), body.bottomLeft());
  g.setColorAt(0, wood.lighter(130));
  g.setColorAt(1, dark);
  p.setPen(QPen(dark, 2));
  p.setBrush(g);
  p.drawRoundedRect(body, 4, 4);
  if (open) {
    // The lid stands up behind the coins.
    p.drawRoundedRect(QRectF(2, 2, w - 4, h * 0.3), 4, 4);
    p.setBrush(gold);
    p.setPen(QPen(gold.darker(140), 1));
    for (int i = 0; i < 7; ++i)
      p.drawEllipse(QPointF(w * (0.18 + 0.11 * i), h * 0.44 - (i % 2) * 5), w * 0.07, h * 0.07);
  } else {
    QPainterPath lid;
    lid.moveTo(2, h * 0.45);
    lid.cubicTo(2, 2, w - 2, 2, w - 2, h * 0.45);
    lid.closeSubpath();
    p.drawPath(lid);
  }
  p.setPen(Qt::NoPen);
  p.setBrush(gold);
  p.drawRect(QRectF(w * 0.1, body.top(), w * 0.08, body.height()));
  p.drawRect(QRectF(w * 0.82, body.top(), w * 0.08, body.height()));
  p.drawRoundedRect(QRectF(w * 0.42, body.top() - 2, w * 0.16, h * 0.2), 2, 2);
}

QByteArray png(const QImage& img) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  img.save(&buffer, "PNG");
  return bytes;
}

QByteArray array(const char* name, const QByteArray& bytes) {
  QByteArray out = "extern const unsigned char " + QByteArray(name) + "[] = {";
  for (int i = 0; i < bytes.size(); ++i) {
    if (i % 16 == 0) out += "\n ";
    out += " " + QByteArray::number(static_cast<unsigned char>(bytes[i])) + ",";
  }
  out += "\n};\nextern const unsigned long " + QByteArray(name) + "Size = " + QByteArray::number(bytes.size()) + ";\n";
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: korvex_pictures <output.cpp>\n");
    return 2;
  }
  QImage closed(64, 48, QImage::Format_ARGB32);
  closed.fill(Qt::transparent);
  drawChest(closed, false);
  QImage opened(96, 72, QImage::Format_ARGB32);
  opened.fill(Qt::transparent);
  drawChest(opened, true);

  QByteArray source = "// Drawn by korvex_pictures; do not edit.\n";
  source += array("kChestPng", png(closed));
  source += array("kOpenChestPng", png(opened));
  QFile out(QString::fromLocal8Bit(argv[1]));
  if (!out.open(QIODevice::WriteOnly) || out.write(source) != source.size()) {
    std::fprintf(stderr, "korvex_pictures: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
