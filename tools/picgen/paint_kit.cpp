/*
 * Turns text into scaled glyph outlines and paints them, and draws the button faces, panels,
 * gradients and grain that pictures are built from. A string passes from rawPath, which takes its
 * outline once at a fixed size, to fittedText, which scales and centres it, and then to drawText,
 * which strokes and fills it; drawGoldButton ends with the same path for its caption. The font
 * family and the outlines live in function statics without a lock, so they last for the whole run
 * and expect one thread. A QGuiApplication must exist before the first text is drawn.
 */
#include "paint_kit.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QLinearGradient>

#include <algorithm>
#include <cstdio>

namespace picgen {

namespace {

constexpr int kReferencePixels = 100;  // glyph outlines are taken at this size and scaled

// Hinting would snap the outlines to the pixel grid of the reference size, and scaling would carry
// that distortion into the captions.
QFont referenceFont() {
  QFont f(cjkFamily());
  f.setPixelSize(kReferencePixels);
  f.setHintingPreference(QFont::PreferNoHinting);
  f.setStyleStrategy(QFont::PreferOutline);
  return f;
}

// Unscaled outline of a text at the reference size, baseline at y = 0.
const QPainterPath& rawPath(const QString& text) {
  // The text alone is enough as a key, because family, size and style are the same for each entry.
  static QHash<QString, QPainterPath> cache;
  auto it = cache.constFind(text);
  if (it != cache.constEnd()) return *it;
  QPainterPath path;
  path.addText(0, 0, referenceFont(), text);
  return *cache.insert(text, path);
}

}  // namespace

QString cjkFamily() {
  // The lambda runs on the first call only, so the font search and its warnings happen once per
  // run.
  static const QString family = [] {
    const QString wanted = QStringLiteral("WenQuanYi Micro Hei");
    const QStringList all = QFontDatabase::families();
    if (all.contains(wanted)) return wanted;
    const QStringList chinese = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    if (!chinese.isEmpty()) {
      std::fprintf(stderr, "mj_picgen: font \"%s\" not installed, using \"%s\"\n", qPrintable(wanted),
                   qPrintable(chinese.first()));
      return chinese.first();
    }
    std::fprintf(stderr, "mj_picgen: no font with Chinese glyphs is installed; captions will not render\n");
    return QGuiApplication::font().family();
  }();
  return family;
}

QPainterPath fittedText(const QString& text, const QRectF& box) {
  if (text.isEmpty() || box.isEmpty()) return {};
  const QPainterPath& raw = rawPath(text);
  const QRectF actual = raw.boundingRect();
  // Text without ink, such as spaces, has an outline but no area; returning here keeps the
  // divisions below from dividing by zero.
  if (actual.isEmpty()) return {};
  const QRectF ref = rawPath(QStringLiteral("国")).boundingRect();
  const qreal top = std::min(ref.top(), actual.top());
  const qreal bottom = std::max(ref.bottom(), actual.bottom());
  const QRectF extent(actual.left(), top, actual.width(), bottom - top);
  // The smaller ratio wins, so both sides fit: an extent of 90 x 100 in a box of 45 x 30 gives
  // min(0.5, 0.3) = 0.3, and the text takes 27 x 30.
  const qreal s = std::min(box.width() / extent.width(), box.height() / extent.height());
  // QTransform applies the last call first: the extent's centre moves to the origin, is scaled
  // there, then moves to the centre of the box.
  QTransform t;
  t.translate(box.center().x(), box.center().y());
  t.scale(s, s);
  t.translate(-extent.center().x(), -extent.center().y());
  return t.map(raw);
}

void drawText(QPainter& p, const QRectF& box, const QString& text, const QColor& fill, qreal weight,
              const QColor& outlineColour, qreal outlineWidth) {
  const QPainterPath path = fittedText(text, box);
  if (path.isEmpty()) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  if (outlineWidth > 0 && outlineColour.alpha() > 0) {
    // A stroke lies half on each side of the path. With weight 1 and outlineWidth 2 the pen is 5
    // wide and reaches 2.5 outwards; the fill stroke then covers 0.5 of that and leaves 2 visible.
    // The box is not reduced for this, so callers leave a margin.
    p.strokePath(path, QPen(outlineColour, 2 * outlineWidth + weight, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  }
  if (weight > 0) {
    p.strokePath(path, QPen(fill, weight, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  }
  p.fillPath(path, fill);
  p.restore();
}

QPainterPath roundedRect(const QRectF& r, qreal radius) {
  QPainterPath path;
  path.addRoundedRect(r, radius, radius);
  return path;
}

QLinearGradient verticalGradient(const QRectF& r, const QColor& top, const QColor& bottom) {
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  return g;
}

void drawGoldButton(QPainter& p, const QRectF& r, const QString& caption, bool hover) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  const qreal radius = std::min(r.height(), r.width()) * 0.28;
  // Half a pixel inwards, the one-pixel border runs through pixel centres and stays inside r.
  const QRectF body = r.adjusted(0.5, 0.5, -0.5, -0.5);

  QLinearGradient g(body.topLeft(), body.bottomLeft());
  if (hover) {
    g.setColorAt(0, QColor(0xff, 0xf6, 0xc8));
    g.setColorAt(0.45, QColor(0xf6, 0xcf, 0x5e));
    g.setColorAt(1, QColor(0xb8, 0x86, 0x1e));
  } else {
    g.setColorAt(0, colour::goldLight);
    g.setColorAt(0.45, colour::gold);
    g.setColorAt(1, colour::goldDark);
  }
  p.setPen(QPen(hover ? QColor(0xff, 0xfb, 0xe6) : colour::goldDark, 1));
  p.setBrush(g);
  p.drawPath(roundedRect(body, radius));

  // Soft gloss over the upper half.
  const QRectF gloss(body.left() + 2, body.top() + 1.5, body.width() - 4, body.height() * 0.42);
  QLinearGradient gg(gloss.topLeft(), gloss.bottomLeft());
  gg.setColorAt(0, QColor(255, 255, 255, hover ? 150 : 110));
  gg.setColorAt(1, QColor(255, 255, 255, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(gg);
  p.drawPath(roundedRect(gloss, radius * 0.8));

  // Margins grow with the height but never fall below 3: a 55 x 31 button gets 6.82 and 6.2,
  // leaving 41.36 x 18.6 for the caption.
  const qreal mx = std::max<qreal>(3, r.height() * 0.22);
  const qreal my = std::max<qreal>(3, r.height() * 0.2);
  const QRectF textBox = r.adjusted(mx, my, -mx, -my);
  const QColor textColour = hover ? colour::redDark : colour::brown;
  drawText(p, textBox, caption, textColour, std::max<qreal>(0.4, r.height() * 0.03), QColor(255, 248, 220, 170),
           std::max<qreal>(0.5, r.height() * 0.025));
  p.restore();
}

void drawPanel(QPainter& p, const QRectF& r, qreal radius) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  // The frame's pen is 2 wide, so an inset of 1 puts its outer edge exactly on r.
  const QRectF body = r.adjusted(1, 1, -1, -1);
  p.setPen(QPen(colour::gold, 2));
  p.setBrush(verticalGradient(body, colour::feltLight, colour::feltDark));
  p.drawPath(roundedRect(body, radius));
  p.setPen(QPen(QColor(0, 0, 0, 90), 1));
  p.setBrush(Qt::NoBrush);
  p.drawPath(roundedRect(body.adjusted(2.5, 2.5, -2.5, -2.5), std::max<qreal>(0, radius - 2)));
  p.restore();
}

std::uint32_t hash3(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
  // Unsigned arithmetic wraps by definition, which keeps the result the same on each platform. The
  // shifts below fold high bits into the low ones, and addGrain uses just the lowest eight.
  std::uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 15;
  h *= 0x2c1b3c6du;
  h ^= h >> 12;
  h *= 0x297a2d39u;
  h ^= h >> 15;
  return h;
}

void addGrain(QImage& img, int strength, std::uint32_t seed) {
  if (img.format() != QImage::Format_RGB32 && img.format() != QImage::Format_ARGB32) {
    // The loop reads pixels as 32-bit QRgb words, so another format is replaced by a converted
    // image in the caller's variable.
    img = img.convertToFormat(QImage::Format_ARGB32);
  }
  for (int y = 0; y < img.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      const QRgb c = line[x];
      // The low byte gives -128..127 before scaling, so strength 10 yields -5..4, and strength 1
      // rounds to no change. One offset for all three channels varies the brightness and leaves
      // the hue nearly alone.
      const int n = (static_cast<int>(hash3(x, y, seed) & 0xff) - 128) * strength / 255;
      auto clamp = [](int v) { return std::clamp(v, 0, 255); };
      line[x] = qRgba(clamp(qRed(c) + n), clamp(qGreen(c) + n), clamp(qBlue(c) + n), qAlpha(c));
    }
  }
}

}  // namespace picgen
