// The pictures of the forms' design: the two table backgrounds, marks, signs,
// balloons, the skin frame and its caption buttons, the icon, the mouse
// pointers and the side windows' backgrounds.
#include "paint_kit.h"
#include "picgen.h"

#include <QRadialGradient>

#include <array>
#include <cmath>

namespace picgen {

namespace {

// Paints the fixed pictures of the forms in code and lists them in a catalogue. addDesignPictures
// passes add a name, a size, an opaque flag and a drawing function for each picture; the function
// is stored, to be run later on an image. Many drawing functions use coordinates measured for the
// size they are registered with, so size and coordinates have to change together. Within a
// function later shapes cover earlier ones, which makes the order of the calls part of the
// picture.
void add(Catalogue& out, const char* name, QSize size, bool opaque, std::function<void(QImage&)> draw) {
  out.push_back({QStringLiteral("DESIGN"), QString::fromLatin1(name), size, opaque, std::move(draw)});
}

// ---- table backgrounds --------------------------------------------------

void darkPanel(QPainter& p, const QRectF& r, qreal radius, int alpha = 70) {
  p.setPen(QPen(QColor(0xe8, 0xc8, 0x6a, 110), 1.2));
  // A lower alpha lets more of the felt show: 70 is about 27 % black, the 45 used for the left
  // column about 18 %.
  p.setBrush(QColor(0, 0, 0, alpha));
  p.drawRoundedRect(r, radius, radius);
}

void faceFrame(QPainter& p, const QRectF& r) {
  p.setPen(QPen(colour::gold, 1.5));
  p.setBrush(QColor(0, 0, 0, 90));
  p.drawRoundedRect(r, 4, 4);
}

// Drawn in the coordinates of the 1024 x 768 table and scaled to the picture.
void drawTable(QImage& img) {
  {
    // The painter lives in its own block so that it has finished with the image before addGrain
    // works on the pixels.
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Both sizes have the same proportions: 800 / 1024 and 600 / 768 are each 0.78125, so circles
    // stay round and one set of coordinates serves both.
    p.scale(img.width() / 1024.0, img.height() / 768.0);

    QRadialGradient felt(QPointF(512, 400), 700);
    felt.setColorAt(0, colour::feltLight);
    felt.setColorAt(0.55, colour::felt);
    felt.setColorAt(1, colour::feltDark);
    p.fillRect(QRectF(0, 0, 1024, 768), felt);

    // The playing field, slightly lighter, with a faint ring at its centre.
    const QRectF field(100, 104, 824, 540);
    p.setPen(QPen(QColor(0xf0, 0xd8, 0x8a, 70), 2, Qt::DashLine));
    p.setBrush(QColor(255, 255, 255, 10));
    p.drawRoundedRect(field, 40, 40);
    p.setPen(QPen(QColor(0xf0, 0xd8, 0x8a, 28), 6));
    // Painter settings carry over from shape to shape; without this the rings and the diamond
    // would be filled.
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(512, 384), 120, 120);
    p.setPen(QPen(QColor(0xf0, 0xd8, 0x8a, 22), 2));
    p.drawEllipse(QPointF(512, 384), 100, 100);
    QPainterPath diamond;
    // Each corner lies 84 from the rings' centre (512 - 428 = 84), so the diamond stays inside the
    // inner ring of radius 100.
    diamond.moveTo(512, 300);
    diamond.lineTo(596, 384);
    diamond.lineTo(512, 468);
    diamond.lineTo(428, 384);
    diamond.closeSubpath();
    p.drawPath(diamond);

    // Top strip holding the three other players' panels.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 55));
    p.drawRect(QRectF(0, 0, 1024, 96));
    p.setPen(QPen(colour::goldDark, 2));
    p.drawLine(QPointF(0, 96), QPointF(1024, 96));
    p.setPen(QPen(QColor(0xf8, 0xe0, 0x8e, 120), 1));
    p.drawLine(QPointF(0, 98), QPointF(1024, 98));
    // The three panels are 343 apart, like the face pictures in the full-size layout at 7, 350 and
    // 693. The frame starts at x + 1 and is 74 wide, which leaves 2 pixels around a 70 x 62 face:
    // 5 to 79 around 7 to 77.
    for (qreal x : {4.0, 347.0, 690.0}) {
      darkPanel(p, QRectF(x, 8, 330, 80), 8);
      faceFrame(p, QRectF(x + 1, 13, 74, 66));
    }

    // Left column: compass, dealer panel, countdown, doubling signs, small dice.
    darkPanel(p, QRectF(2, 100, 94, 548), 8, 45);

    // Own panel at the bottom left, chat area, function buttons.
    darkPanel(p, QRectF(4, 662, 298, 102), 8);
    faceFrame(p, QRectF(8, 666, 89, 94));
    darkPanel(p, QRectF(306, 690, 320, 76), 6, 55);
    darkPanel(p, QRectF(640, 695, 282, 70), 6, 45);

    // A thin frame around the whole table.
    p.setPen(QPen(colour::goldDark, 3));
    p.setBrush(Qt::NoBrush);
    // A pen 3 wide is centred on its line, so an inset of 1.5 puts the frame exactly on the outer
    // three pixels: 0 to 3 on the left, 1021 to 1024 on the right.
    p.drawRect(QRectF(1.5, 1.5, 1021, 765));
  }
  addGrain(img, 14, 7);
}

// ---- marks, signs and banners -------------------------------------------

void drawReadyMark(QImage& img) {
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  const QPointF c(71, 62);
  QRadialGradient g(c - QPointF(14, 18), 70);
  g.setColorAt(0, QColor(0x5c, 0xd0, 0x7a));
  g.setColorAt(1, QColor(0x14, 0x6a, 0x32));
  p.setPen(QPen(colour::gold, 6));
  p.setBrush(g);
  p.drawEllipse(c, 54, 54);
  QPainterPath tick;
  tick.moveTo(40, 62);
  tick.lineTo(63, 86);
  tick.lineTo(104, 38);
  p.setPen(QPen(Qt::white, 14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  // An open path is filled as if it were closed, so the brush has to be off for the tick to stay a
  // stroke.
  p.setBrush(Qt::NoBrush);
  p.drawPath(tick);
  // Ribbon with the caption.
  QPainterPath ribbon;
  // The ribbon starts at y 112 and covers the foot of the disc, which with half its pen reaches
  // down to 62 + 54 + 3 = 119. The points at 128 and 14 cut the notches in its ends.
  ribbon.moveTo(6, 112);
  ribbon.lineTo(136, 112);
  ribbon.lineTo(128, 134);
  ribbon.lineTo(136, 156);
  ribbon.lineTo(6, 156);
  ribbon.lineTo(14, 134);
  ribbon.closeSubpath();
  p.setPen(QPen(colour::goldDark, 2));
  p.setBrush(verticalGradient(QRectF(0, 112, 142, 44), QColor(0xe0, 0x3a, 0x3a), colour::redDark));
  p.drawPath(ribbon);
  drawText(p, QRectF(26, 116, 90, 36), QStringLiteral("准备"), colour::goldLight, 2.0, colour::redDark, 1.5);
}

void drawClock(QImage& img) {
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  const QPointF c(21, 21);
  p.setPen(QPen(colour::goldDark, 1.2));
  p.setBrush(colour::gold);
  // Bells and feet come before the face, whose disc then hides their inner ends; drawn later, they
  // would lie across the red rim.
  p.drawEllipse(QPointF(10, 7), 5, 5);
  p.drawEllipse(QPointF(32, 7), 5, 5);
  p.drawLine(QPointF(12, 33), QPointF(9, 37));
  p.drawLine(QPointF(30, 33), QPointF(33, 37));
  QRadialGradient face(c - QPointF(4, 4), 18);
  face.setColorAt(0, Qt::white);
  face.setColorAt(1, colour::ivoryShade);
  p.setPen(QPen(colour::red, 3));
  p.setBrush(face);
  p.drawEllipse(c, 14.5, 14.5);
  p.setPen(QPen(colour::brown, 2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(c, c + QPointF(0, -9));
  p.drawLine(c, c + QPointF(6, 3));
  // Window for the countdown digits.
  const QRectF digits(44.5, 2.5, 34, 33);
  // The countdown label falls inside this window: the full-size layout puts it 54 - 6 = 48 across
  // and 232 - 227 = 5 down from the clock's corner, 24 x 24 in size.
  p.setPen(QPen(colour::gold, 1.5));
  p.setBrush(verticalGradient(digits, QColor(0x20, 0x20, 0x1c), QColor(0x05, 0x05, 0x04)));
  p.drawRoundedRect(digits, 5, 5);
}

void drawDealerPanel(QImage& img) {
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  // Starting at 0.5 centres a pen 1 wide on the outermost pixels, so the border is sharp and none
  // of it falls outside the 71 x 25 image.
  const QRectF r(0.5, 0.5, 70, 24);
  p.setPen(QPen(colour::gold, 1));
  p.setBrush(verticalGradient(r, QColor(0xd8, 0x3a, 0x30), colour::redDark));
  p.drawRoundedRect(r, 5, 5);
  drawText(p, QRectF(4, 3, 32, 19), QStringLiteral("庄家"), colour::goldLight, 0.6);
  p.setPen(QPen(colour::goldDark, 1));
  p.setBrush(QColor(0xff, 0xf4, 0xc0));
  p.drawRoundedRect(QRectF(39, 1.5, 30, 22), 3, 3);
}

void drawSign(QImage& img, const QString& caption) {
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  const QRectF r(0.5, 0.5, 79, 28);
  p.setPen(QPen(colour::gold, 1.2));
  p.setBrush(verticalGradient(r, QColor(0x9a, 0x3a, 0x1c), QColor(0x4a, 0x16, 0x08)));
  p.drawRoundedRect(r, 6, 6);
  drawText(p, QRectF(4, 4, 34, 21), caption, colour::goldLight, 0.6);
  drawText(p, QRectF(39, 8, 10, 13), QStringLiteral("×"), colour::goldLight, 0.4);
  p.setPen(QPen(colour::goldDark, 1));
  p.setBrush(QColor(0, 0, 0, 150));
  // Left empty for a number, whose label the layout starts 56 - 4 = 52 from the sign's left edge.
  p.drawRoundedRect(QRectF(51.5, 3.5, 25, 22), 4, 4);
}

void drawMascot(QImage& img) {
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  // A round chick sitting on a tile.
  p.setPen(QPen(colour::outline, 1));
  p.setBrush(colour::backDark);
  p.drawRoundedRect(QRectF(18.5, 60.5, 46, 18), 4, 4);
  p.setBrush(colour::ivory);
  p.drawRoundedRect(QRectF(18.5, 60.5, 46, 13), 4, 4);
  QRadialGradient body(QPointF(36, 32), 40);
  body.setColorAt(0, QColor(0xff, 0xf0, 0x8a));
  body.setColorAt(1, QColor(0xf0, 0xb8, 0x20));
  p.setPen(QPen(QColor(0xb0, 0x80, 0x10), 1.2));
  p.setBrush(body);
  p.drawEllipse(QPointF(41, 38), 28, 26);
  p.setBrush(QColor(0xf4, 0xc4, 0x30));
  p.drawEllipse(QPointF(24, 42), 9, 12);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x20, 0x18, 0x10));
  p.drawEllipse(QPointF(48, 30), 3.4, 4);
  p.drawEllipse(QPointF(62, 30), 3.0, 3.6);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(49, 29), 1.1, 1.1);
  p.drawEllipse(QPointF(63, 29), 1.0, 1.0);
  p.setBrush(QColor(0xf0, 0x70, 0x20));
  QPainterPath beak;
  beak.moveTo(52, 37);
  beak.lineTo(64, 37);
  beak.lineTo(58, 45);
  beak.closeSubpath();
  p.drawPath(beak);
  p.setBrush(QColor(0xf0, 0x80, 0x80, 120));
  p.drawEllipse(QPointF(44, 42), 4, 2.5);
  p.drawEllipse(QPointF(67, 41), 3, 2.2);
  // Scarf and tuft.
  p.setBrush(colour::red);
  p.drawRoundedRect(QRectF(22, 52, 38, 7), 3, 3);
  p.setPen(QPen(QColor(0xb0, 0x80, 0x10), 2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(42, 12), QPointF(40, 5));
  p.drawLine(QPointF(45, 12), QPointF(48, 6));
}

void drawShuffleBanner(QImage& img) {
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  QPainterPath ribbon;
  ribbon.moveTo(1, 3);
  ribbon.lineTo(184, 3);
  ribbon.lineTo(174, 17.5);
  ribbon.lineTo(184, 32);
  ribbon.lineTo(1, 32);
  ribbon.lineTo(11, 17.5);
  ribbon.closeSubpath();
  p.setPen(QPen(colour::gold, 1.5));
  p.setBrush(verticalGradient(QRectF(0, 3, 185, 29), QColor(0xe0, 0x40, 0x38), colour::redDark));
  p.drawPath(ribbon);
  drawText(p, QRectF(30, 6, 125, 23), QStringLiteral("随机换座"), colour::goldLight, 1.0, colour::redDark, 1.0);
}

// The strip behind the location, the quick-phrase buttons and the prop-store
// button. The quick-phrase buttons have no pictures of their own, so their
// faces are part of the strip, at the places the buttons take.
void drawLocationStrip(QImage& img) {
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  const QRectF r(0.5, 0.5, 393, 38);
  p.setPen(QPen(colour::gold, 1.2));
  p.setBrush(verticalGradient(r, QColor(0x1a, 0x50, 0x30, 235), QColor(0x0a, 0x2a, 0x18, 235)));
  p.drawRoundedRect(r, 8, 8);
  const std::array<QString, 2> phrases{QStringLiteral("快捷语一"), QStringLiteral("快捷语二")};
  for (int i = 0; i < 2; ++i) {
    // Matches the phrase buttons of the full-size layout: they sit 8 right and 5 or 21 down from
    // the strip's corner and are 57 x 13. The half-pixel start and a pen 1 wide make a box of 56 x
    // 12 cover just that area.
    const QRectF b(8.5, 5.5 + 16 * i, 56, 12);
    p.setPen(QPen(colour::goldDark, 1));
    p.setBrush(verticalGradient(b, colour::goldLight, colour::gold));
    p.drawRoundedRect(b, 3, 3);
    drawText(p, b.adjusted(3, 1.5, -3, -1.5), phrases[i], colour::brown, 0.2);
  }
  p.setPen(QPen(colour::goldDark, 1));
  p.setBrush(QColor(0, 0, 0, 110));
  // Backs the location text. The stretch between the phrase faces, which end at 65, and this box
  // at 126 is left bare for the prop-store button, 698 - 632 = 66 from the strip's left and 56
  // wide.
  p.drawRoundedRect(QRectF(126.5, 10.5, 174, 26), 5, 5);
}

// ---- balloons ---------------------------------------------------------------

// The claim balloons shown on the table (Speak), with a tail towards their seat:
// 0 left, 1 top, 2 right. The word picture lies over their middle.
void drawClaimBalloon(QImage& img, int element) {
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  QRectF body;
  QPolygonF tail;
  if (element == 0) {
    body = QRectF(12, 14, 96, 94);
    // The tail's base lies inside the body, 18 against the body's left edge of 12, so that the two
    // outlines overlap and can be joined.
    tail << QPointF(18, 50) << QPointF(18, 80) << QPointF(1, 74);
  } else if (element == 1) {
    body = QRectF(8, 18, 96, 90);
    tail << QPointF(30, 26) << QPointF(58, 26) << QPointF(34, 1);
  } else {
    // Element 0 mirrored about x 56: the tail's tip at 1 goes to 111 and its base at 18 to 94.
    body = QRectF(4, 14, 96, 94);
    tail << QPointF(94, 50) << QPointF(94, 80) << QPointF(111, 74);
  }
  QPainterPath shape;
  shape.addRoundedRect(body, 34, 34);
  QPainterPath t;
  t.addPolygon(tail);
  t.closeSubpath();
  // Joining the outlines before drawing gives a single contour; drawn apart, a line would cross
  // the balloon where the tail meets it.
  shape = shape.united(t);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 60));
  p.drawPath(shape.translated(2, 3));
  QRadialGradient g(body.center() - QPointF(18, 22), 90);
  g.setColorAt(0, Qt::white);
  g.setColorAt(1, QColor(0xff, 0xf0, 0xc8));
  p.setPen(QPen(colour::brown, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(g);
  p.drawPath(shape);
}

// The shaped speech-balloon windows, one per relative seat. Everything outside
// the balloon is one key colour (the top-left pixel's), and the balloon is drawn
// without smoothing, so that each pixel is either exactly the key or part of
// the balloon: the window's shape is cut from these pixels.
const QColor kBalloonKey(255, 0, 255);

void drawBalloonWindow(QImage& img, int seat) {
  // Comes before the painter's work because every pixel the balloon misses must hold the key, the
  // top-left one included; no shape below reaches that corner.
  img.fill(kBalloonKey);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, false);
  QRectF body;
  QPolygonF tail;
  // Body and tail are measured for the sizes in balloonSizes. For seat 0 the tip at y 89 fits the
  // height of 92 with room for half the pen, so a longer tail needs a taller picture.
  switch (seat) {
    case 0:  // own seat: tail down towards the own panel
      body = QRectF(4, 3, 166, 67);
      tail << QPointF(30, 64) << QPointF(54, 64) << QPointF(14, 89);
      break;
    case 1:  // left seat: tail to the left
      body = QRectF(24, 5, 170, 83);
      tail << QPointF(30, 36) << QPointF(30, 60) << QPointF(3, 50);
      break;
    case 2:  // top seat: tail up
      body = QRectF(4, 29, 200, 71);
      tail << QPointF(86, 34) << QPointF(118, 34) << QPointF(96, 3);
      break;
    default:  // right seat: tail to the right
      body = QRectF(4, 17, 168, 82);
      tail << QPointF(166, 44) << QPointF(166, 70) << QPointF(205, 58);
      break;
  }
  QPainterPath shape;
  shape.addRoundedRect(body, 18, 18);
  QPainterPath t;
  t.addPolygon(tail);
  t.closeSubpath();
  shape = shape.united(t);
  p.setPen(QPen(QColor(0x5a, 0x3a, 0x12), 2));
  p.setBrush(QColor(0xff, 0xfb, 0xea));
  p.drawPath(shape);
}

// ---- skin frame, caption buttons, icon, pointers ---------------------------

// Colour of the frame's side border at distance d (0 outer .. 7 inner) from the edge.
QColor borderColour(int d) {
  static const std::array<QColor, 8> across{
      colour::goldDark,         colour::goldLight,        colour::gold,     QColor(0x2a, 0x6a, 0x40),
      QColor(0x1f, 0x5a, 0x34), QColor(0x17, 0x4a, 0x2a), colour::goldDark, QColor(0x08, 0x1c, 0x10)};
  // Distances past 7 take the innermost colour, so the middle of the skin, up to 22 from either
  // side, becomes one dark area.
  return across[std::clamp(d, 0, 7)];
}

// Colour of the title strip's row y (0..19).
QColor titleColour(int y) {
  if (y == 0) return colour::goldDark;
  if (y == 1) return colour::goldLight;
  if (y == 18) return colour::goldDark;
  if (y == 19) return QColor(0x08, 0x1c, 0x10);
  // Rows 2 to 17 fade from light to dark green: t is 0 at row 2 and 15 / 15 = 1 at row 17, which
  // takes the red part from 46 down to 18.
  const qreal t = (y - 2) / 15.0;
  auto mix = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
  return QColor(mix(0x2e, 0x12), mix(0x84, 0x44), mix(0x50, 0x26));
}

// The skin picture, 46 x 220: title corners and edge in the top 20 rows, side
// edges below them, bottom corners and edge in the last 8 rows. Edge pieces are
// uniform along the direction in which they are stretched.
void drawSkin(QImage& img) {
  const int w = img.width();
  const int h = img.height();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int dx = std::min(x, w - 1 - x);
      QColor c;
      if (y < 20) {
        c = dx < 2 ? borderColour(dx) : titleColour(y);
        // Rows 0 and 1 run across the full width, over the side borders; below them the outer two
        // columns keep the border's colours.
        if (y < 2) c = titleColour(y);
      } else if (y >= h - 8) {
        const int dy = h - 1 - y;
        // In the corners the nearer edge decides, which gives a mitred joint: 3 from the side and
        // 5 from the bottom takes colour 3, and so does 5 and 3.
        c = borderColour(dx < 8 ? std::min(dx, dy) : dy);
      } else {
        c = borderColour(dx);
      }
      img.setPixel(x, y, c.rgb());
    }
  }
}

// The order is used: addDesignPictures casts 0, 1 and 2 to these, so the names ending in 1, 2 and
// 3 are the normal, hover and pressed faces.
enum class CaptionState { Normal, Hover, Pressed };

void drawCaptionButton(QImage& img, bool close, CaptionState state) {
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  const QRectF r(0.5, 0.5, 15, 15);
  QColor fill = QColor(0x1f, 0x5a, 0x34);
  QColor mark = colour::goldLight;
  if (state == CaptionState::Hover) {
    fill = close ? QColor(0xd8, 0x3a, 0x30) : colour::gold;
    mark = close ? QColor(Qt::white) : colour::brown;
  } else if (state == CaptionState::Pressed) {
    fill = close ? colour::redDark : colour::goldDark;
    mark = QColor(0xf0, 0xe8, 0xd0);
  }
  p.setPen(QPen(colour::gold, 1));
  p.setBrush(fill);
  p.drawRoundedRect(r, 3, 3);
  // The mark of a pressed button moves 0.8 right and down, while the frame stays put, so that it
  // looks pushed in.
  const qreal o = state == CaptionState::Pressed ? 0.8 : 0;
  p.setPen(QPen(mark, 1.8, Qt::SolidLine, Qt::RoundCap));
  if (close) {
    p.drawLine(QPointF(4.5 + o, 4.5 + o), QPointF(11.5 + o, 11.5 + o));
    p.drawLine(QPointF(11.5 + o, 4.5 + o), QPointF(4.5 + o, 11.5 + o));
  } else {
    p.drawLine(QPointF(4 + o, 11 + o), QPointF(12 + o, 11 + o));
  }
}

void drawIcon(QImage& img) {
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  const qreal s = img.width() / 32.0;
  p.scale(s, s);
  p.setPen(QPen(colour::outline, 1));
  p.setBrush(colour::backDark);
  p.drawRoundedRect(QRectF(4.5, 1.5, 23, 29), 4, 4);
  p.setBrush(colour::ivory);
  p.drawRoundedRect(QRectF(4.5, 1.5, 23, 25), 4, 4);
  drawText(p, QRectF(7, 4, 18, 20), QStringLiteral("中"), colour::red, 1.4);
}

// A two-colour pointing hand whose fingertip is at `tip` (the hot spot).
void drawHand(QImage& img, QPointF tip, const QColor& fill) {
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, false);
  // Moves the origin to the fingertip, so the hand can be placed by its hot spot. With the tip at
  // (12, 4) it spans x 5 to 24.5 and y 4 to 29, inside a 32 x 32 image.
  p.translate(tip);
  auto part = [](const QRectF& r, qreal radius) {
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
  };
  QPainterPath hand = part(QRectF(-2.5, 0, 5, 14), 2.5);  // index finger
  hand = hand.united(part(QRectF(1.5, 8, 4.5, 9), 2.2));  // middle finger
  hand = hand.united(part(QRectF(5, 9, 4.5, 9), 2.2));    // ring finger
  hand = hand.united(part(QRectF(8.5, 10.5, 4, 8), 2));   // little finger
  hand = hand.united(part(QRectF(-3, 12, 15.5, 13), 4));  // palm
  QPainterPath thumb;
  thumb.moveTo(-2.5, 20);
  thumb.lineTo(-7, 14.5);
  thumb.lineTo(-5, 12.5);
  thumb.lineTo(-1, 15.5);
  thumb.closeSubpath();
  hand = hand.united(thumb);
  // The parts are united by now, so just the outer edge is outlined; the short lines below put the
  // finger gaps back.
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(fill);
  p.drawPath(hand);
  // Gaps between the folded fingers.
  p.drawLine(QPointF(2.5, 12), QPointF(2.5, 15));
  p.drawLine(QPointF(6, 12.5), QPointF(6, 15.5));
  p.drawLine(QPointF(9.5, 13.5), QPointF(9.5, 16));
}

void drawTilePointer(QImage& img) { drawHand(img, QPointF(12, 4), Qt::white); }

void drawWindowPointer(QImage& img) { drawHand(img, QPointF(12, 4), colour::goldLight); }

void drawBoardPointer(QImage& img) {
  drawHand(img, QPointF(12, 4), Qt::white);
  // A second painter can open here because drawHand's own has ended; an image takes one active
  // painter at a time. The badge goes over the hand's lower right corner.
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(colour::red);
  p.drawEllipse(QPointF(25, 25), 5.5, 5.5);
  p.setPen(QPen(Qt::white, 1.5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(23, 23), QPointF(27, 27));
  p.drawLine(QPointF(27, 23), QPointF(23, 27));
}

// ---- side windows -----------------------------------------------------------

void drawWindowBackground(QImage& img, const QString& title, int titleHeight, bool centred) {
  {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF r(0, 0, img.width(), img.height());
    // Covers the whole image first, since the pictures made with this are registered as opaque.
    p.fillRect(r, colour::feltDark);
    drawPanel(p, r, 8);
    const QRectF band(3, 3, img.width() - 6, titleHeight - 3);
    p.setPen(Qt::NoPen);
    p.setBrush(verticalGradient(band, QColor(0x7a, 0x1c, 0x16), QColor(0x4a, 0x0e, 0x0a)));
    p.drawRoundedRect(band, 5, 5);
    p.setPen(QPen(colour::gold, 1));
    p.drawLine(QPointF(3, titleHeight + 0.5), QPointF(img.width() - 3, titleHeight + 0.5));
    // The text box is sized from the title: height 26 gives th = 20, and four characters give tw =
    // 20 * 1.1 * 4 = 88, so in a window 220 wide the centred box starts at 66. A title height of 6
    // or less would leave no box.
    const qreal th = titleHeight - 6;
    const qreal tw = th * 1.1 * title.size();
    const QRectF box = centred ? QRectF((img.width() - tw) / 2, 4.5, tw, th) : QRectF(10, 4.5, tw, th);
    drawText(p, box, title, colour::goldLight, 0.4);
  }
  // Runs after the painter has closed, so the grain lies over the title band and text as well.
  addGrain(img, 8, 11);
}

void drawCloseSpots(QImage& img, const QRectF& minimise, const QRectF& close) {
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  for (int i = 0; i < 2; ++i) {
    const QRectF r = i == 0 ? minimise : close;
    p.setPen(QPen(colour::gold, 1));
    p.setBrush(QColor(0, 0, 0, 80));
    p.drawRoundedRect(r, 3, 3);
    p.setPen(QPen(colour::goldLight, 1.6, Qt::SolidLine, Qt::RoundCap));
    // The marks are placed from the centre, so the two boxes may differ in size, as they do on the
    // score window.
    const QPointF c = r.center();
    if (i == 0) {
      p.drawLine(c + QPointF(-4, 3), c + QPointF(4, 3));
    } else {
      p.drawLine(c + QPointF(-4, -4), c + QPointF(4, 4));
      p.drawLine(c + QPointF(4, -4), c + QPointF(-4, 4));
    }
  }
}

void drawCaptionPlate(QImage& img, const QString& caption) {
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  const QRectF r(0.5, 0.5, img.width() - 1, img.height() - 1);
  p.setPen(QPen(colour::gold, 1));
  p.setBrush(verticalGradient(r, QColor(0x2a, 0x6a, 0x40), QColor(0x12, 0x40, 0x24)));
  p.drawRoundedRect(r, 6, 6);
  drawText(p, r.adjusted(8, 7, -8, -7), caption, colour::goldLight, 0.5);
}

}  // namespace

void addDesignPictures(Catalogue& out) {
  add(out, "table1024", QSize(1024, 768), true, drawTable);
  add(out, "table800", QSize(800, 600), true, drawTable);

  add(out, "ready", QSize(142, 158), false, drawReadyMark);
  add(out, "tile", QSize(52, 59), false, [](QImage& img) { drawTileBack(img, false); });
  add(out, "clock", QSize(81, 38), false, drawClock);
  add(out, "dealer", QSize(71, 25), false, drawDealerPanel);
  add(out, "compass", QSize(77, 77), false, [](QImage& img) { drawCompass(img, 3); });
  add(out, "mascot", QSize(82, 80), false, drawMascot);
  add(out, "dicesign", QSize(80, 29), false, [](QImage& img) { drawSign(img, QStringLiteral("骰子")); });
  add(out, "wealthsign", QSize(80, 29), false, [](QImage& img) { drawSign(img, QStringLiteral("财富")); });
  add(out, "smalldie", QSize(24, 24), false, [](QImage& img) { drawDieFace(img, 1, true); });
  add(out, "die", QSize(20, 20), false, [](QImage& img) { drawDieFace(img, 1, true); });
  add(out, "shuffle", QSize(185, 35), false, drawShuffleBanner);
  add(out, "location", QSize(394, 39), false, drawLocationStrip);
  add(out, "bank", QSize(55, 31), false, [](QImage& img) {
    QPainter p(&img);
    drawGoldButton(p, QRectF(0, 0, img.width(), img.height()), QStringLiteral("道具"), false);
  });

  static const char* const kSpeak[] = {"speak0", "speak1", "speak2"};
  for (int i = 0; i < 3; ++i) {
    // Captures i by value, because the stored function can run after this loop, and
    // addDesignPictures itself, has ended.
    add(out, kSpeak[i], QSize(112, 112), false, [i](QImage& img) { drawClaimBalloon(img, i); });
  }
  static const char* const kBalloon[] = {"balloon0", "balloon1", "balloon2", "balloon3"};
  const std::array<QSize, 4> balloonSizes{QSize(174, 92), QSize(198, 92), QSize(208, 104), QSize(208, 104)};
  for (int seat = 0; seat < 4; ++seat) {
    // Opaque although the balloon is shaped: what lies outside it is the key colour, not
    // transparency.
    add(out, kBalloon[seat], balloonSizes[seat], true, [seat](QImage& img) { drawBalloonWindow(img, seat); });
  }

  add(out, "skin", QSize(46, 220), true, drawSkin);
  static const char* const kClose[] = {"close1", "close2", "close3"};
  static const char* const kMin[] = {"min1", "min2", "min3"};
  for (int s = 0; s < 3; ++s) {
    const auto state = static_cast<CaptionState>(s);
    add(out, kClose[s], QSize(16, 16), false, [state](QImage& img) { drawCaptionButton(img, true, state); });
    add(out, kMin[s], QSize(16, 16), false, [state](QImage& img) { drawCaptionButton(img, false, state); });
  }
  add(out, "icon", QSize(32, 32), false, drawIcon);
  add(out, "pointer", QSize(32, 32), false, drawWindowPointer);
  add(out, "tilepointer", QSize(32, 32), false, drawTilePointer);
  add(out, "scorepointer", QSize(32, 32), false, drawBoardPointer);

  add(out, "talk", QSize(319, 181), true,
      [](QImage& img) { drawWindowBackground(img, QStringLiteral("聊天记录"), 17, false); });
  add(out, "phrases", QSize(320, 180), true,
      [](QImage& img) { drawWindowBackground(img, QStringLiteral("常用语"), 17, false); });
  add(out, "sound", QSize(220, 330), true,
      [](QImage& img) { drawWindowBackground(img, QStringLiteral("音效设置"), 26, true); });
  static const char* const kCaption[] = {"soundcaption0", "soundcaption1", "soundcaption2", "soundcaption3"};
  const std::array<QString, 4> captions{QStringLiteral("背景音乐"), QStringLiteral("系统音效"),
                                        QStringLiteral("功能音效"), QStringLiteral("方言语音")};
  for (int i = 0; i < 4; ++i) {
    // Copies the string, since the captions array is gone once this method returns.
    const QString caption = captions[i];
    add(out, kCaption[i], QSize(91, 35), false, [caption](QImage& img) { drawCaptionPlate(img, caption); });
  }
  add(out, "score", QSize(647, 471), true, [](QImage& img) {
    // The background has to come first, as it fills the whole image. The boxes are given in this
    // picture's own coordinates, the close box ending 5.5 from the right edge (647 - 641.5).
    drawWindowBackground(img, QStringLiteral("战绩板"), 24, true);
    drawCloseSpots(img, QRectF(600.5, 5.5, 18, 16), QRectF(621.5, 4.5, 20, 18));
  });
  add(out, "hero", QSize(655, 454), true, [](QImage& img) {
    drawWindowBackground(img, QStringLiteral("英雄榜"), 24, true);
    drawCloseSpots(img, QRectF(608.5, 7.5, 17, 17), QRectF(628.5, 7.5, 20, 17));
  });
  add(out, "quit", QSize(300, 150), true,
      [](QImage& img) { drawWindowBackground(img, QStringLiteral("退出"), 22, true); });
}

}  // namespace picgen
