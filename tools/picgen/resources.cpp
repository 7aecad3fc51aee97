// The picture resources by id other than tiles and faces: function buttons at
// both scales, logo and level pictures, compass dials, dialog buttons, claim
// buttons, dice, operation words, the prop-store button and the small dice.
#include "paint_kit.h"
#include "picgen.h"

#include <QRadialGradient>

#include <array>
#include <cmath>

namespace picgen {

namespace {

// Each picture added here starts transparent, since opaque is false. The id becomes the file name,
// and main stops on a repeated folder and name, so the id ranges used below must not overlap.
void add(Catalogue& out, int id, QSize size, std::function<void(QImage&)> draw) {
  out.push_back({QStringLiteral("GIF"), QString::number(id), size, false, std::move(draw)});
}

void goldButton(QImage& img, const QString& caption, bool hover) {
  QPainter p(&img);
  drawGoldButton(p, QRectF(0, 0, img.width(), img.height()), caption, hover);
}

// Function buttons in the order of their picture pairs (normal, hover): send,
// chat window, start, continue, sound settings, hide, hand records, game
// records, rules, quit.
const std::array<QString, 10> kFunctionCaptions{
    QStringLiteral("发送"), QStringLiteral("聊天"), QStringLiteral("开始"), QStringLiteral("继续"),
    QStringLiteral("音效"), QStringLiteral("隐藏"), QStringLiteral("战绩"), QStringLiteral("英雄榜"),
    QStringLiteral("规则"), QStringLiteral("退出")};

// Registers two sizes of each button except the first, which has just the full size. Full ids are
// 101 + 2 * pair + hover, giving 101..120; small ids are 379 + 2 * pair + hover, giving 381..398.
// Pair 3 under the pointer is therefore 108 and 386.
void addFunctionButtons(Catalogue& out) {
  for (int pair = 0; pair < 10; ++pair) {
    const QSize full = pair == 0 ? QSize(48, 30) : QSize(55, 31);
    for (int hover = 0; hover < 2; ++hover) {
      // The drawing runs later, when main walks the catalogue, so the closures hold their own
      // copies of the caption and the hover flag.
      const QString caption = kFunctionCaptions[pair];
      add(out, 101 + 2 * pair + hover, full, [caption, hover](QImage& img) { goldButton(img, caption, hover != 0); });
      if (pair > 0) {
        // The small set starts with the chat window's pair at 381.
        add(out, 379 + 2 * pair + hover, QSize(43, 24),
            [caption, hover](QImage& img) { goldButton(img, caption, hover != 0); });
      }
    }
  }
}

// All coordinates are absolute and made for the 82 x 80 picture registered below; another size
// would need new numbers.
void drawLogo(QImage& img) {
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  const QRectF disc(3, 2, 76, 76);
  QRadialGradient g(disc.center() - QPointF(8, 10), 50);
  g.setColorAt(0, QColor(0xe0, 0x3a, 0x3a));
  g.setColorAt(1, colour::redDark);
  p.setPen(QPen(colour::gold, 3));
  p.setBrush(g);
  p.drawEllipse(disc);
  p.setPen(QPen(colour::goldLight, 1));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(disc.adjusted(5, 5, -5, -5));
  // A small tile in the middle and the game's name below it.
  QImage tile(26, 34, QImage::Format_ARGB32);
  // A new QImage has undefined pixels, and the rounded corners are not painted over, so they must
  // be cleared first.
  tile.fill(Qt::transparent);
  {
    // The inner block ends this painter before the tile is drawn into the logo.
    QPainter tp(&tile);
    tp.setRenderHint(QPainter::Antialiasing, true);
    tp.setPen(QPen(colour::outline, 1));
    tp.setBrush(colour::backDark);
    tp.drawRoundedRect(QRectF(0.5, 0.5, 25, 33), 4, 4);
    // The ivory face is 4 pixels shorter than the dark green body beneath it, which leaves a green
    // edge showing at the bottom.
    tp.setBrush(colour::ivory);
    tp.drawRoundedRect(QRectF(0.5, 0.5, 25, 29), 4, 4);
    drawText(tp, QRectF(4, 4, 18, 22), QStringLiteral("中"), colour::red, 1.2);
  }
  p.drawImage(QPointF(28, 10), tile);
  drawText(p, QRectF(16, 48, 50, 18), QStringLiteral("麻将"), colour::goldLight, 0.8, colour::redDark, 0.8);
}

// Like the logo, laid out for 82 x 80. The arrow keeps to y 4..56 and the caption starts at 58, so
// the two stay apart.
void drawLevelChange(QImage& img, bool up) {
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  const QColor c = up ? QColor(0x2e, 0xa0, 0x4e) : QColor(0xc8, 0x3a, 0x2a);
  QPainterPath arrow;
  if (up) {
    arrow.moveTo(41, 4);
    arrow.lineTo(70, 34);
    arrow.lineTo(52, 34);
    arrow.lineTo(52, 56);
    arrow.lineTo(30, 56);
    arrow.lineTo(30, 34);
    arrow.lineTo(12, 34);
  } else {
    // The down arrow is the up arrow mirrored by y -> 60 - y, so 4, 34 and 56 become 56, 26 and 4.
    // A change to one shape needs the same change in the other.
    arrow.moveTo(41, 56);
    arrow.lineTo(70, 26);
    arrow.lineTo(52, 26);
    arrow.lineTo(52, 4);
    arrow.lineTo(30, 4);
    arrow.lineTo(30, 26);
    arrow.lineTo(12, 26);
  }
  arrow.closeSubpath();
  p.setPen(QPen(c.darker(150), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(verticalGradient(QRectF(0, 4, 82, 52), c.lighter(140), c));
  p.drawPath(arrow);
  drawText(p, QRectF(8, 58, 66, 20), up ? QStringLiteral("升级") : QStringLiteral("降级"), colour::goldLight, 1.0,
           colour::brown, 1.2);
}

void drawDialogButton(QImage& img, const QString& caption, bool hover) { goldButton(img, caption, hover); }

// A toggle of the sound settings: a lamp and its caption.
void drawToggle(QImage& img, const QString& caption, bool lit) {
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  const QRectF r(0.5, 0.5, img.width() - 1, img.height() - 1);
  p.setPen(QPen(colour::goldDark, 1));
  p.setBrush(verticalGradient(r, QColor(0x3c, 0x3c, 0x34), QColor(0x1c, 0x1c, 0x18)));
  p.drawRoundedRect(r, 6, 6);
  // The lamp leaves 5 pixels above and below. At 70 x 29 it is 19 across and ends at x = 24, so
  // the caption runs from 28 to 65 and keeps 5 pixels free on the right.
  const qreal d = img.height() - 10;
  const QRectF lamp(5, 5, d, d);
  // The gradient's centre is moved up and left of the lamp's centre, so the bright spot looks lit
  // from that side.
  QRadialGradient g(lamp.center() - QPointF(d * 0.15, d * 0.15), d * 0.7);
  if (lit) {
    g.setColorAt(0, QColor(0xc8, 0xff, 0xb0));
    g.setColorAt(1, QColor(0x2a, 0xa0, 0x3a));
  } else {
    g.setColorAt(0, QColor(0x9a, 0x9a, 0x9a));
    g.setColorAt(1, QColor(0x4a, 0x4a, 0x4a));
  }
  p.setPen(QPen(QColor(0, 0, 0, 140), 1));
  p.setBrush(g);
  p.drawEllipse(lamp);
  drawText(p, QRectF(lamp.right() + 4, 5, img.width() - lamp.right() - 9, img.height() - 10), caption,
           lit ? colour::goldLight : QColor(0xc8, 0xc8, 0xc0), 0.6);
}

// A claim button: state 0 not offered (dimmed), 1 offered, 2 under the pointer.
void drawClaimButton(QImage& img, const QString& caption, int state) {
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  const QRectF r(1, 1, img.width() - 2, img.height() - 2);
  // Radius, margin and stroke weight follow the shorter side, so one function serves both the tall
  // and the wide shape: 50 x 71 gives a radius of 10.56, 70 x 28 one of 5.72.
  const qreal radius = std::min(r.width(), r.height()) * 0.22;
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  QColor border;
  QColor text;
  if (state == 0) {
    g.setColorAt(0, QColor(0xb8, 0xb2, 0xa0));
    g.setColorAt(1, QColor(0x6e, 0x6a, 0x5e));
    border = QColor(0x50, 0x4c, 0x44);
    text = QColor(0x4a, 0x46, 0x40);
  } else if (state == 1) {
    g.setColorAt(0, colour::goldLight);
    g.setColorAt(0.5, colour::gold);
    g.setColorAt(1, colour::goldDark);
    border = colour::brown;
    // The last branch takes state 2 and also whatever other value is passed.
    text = colour::red;
  } else {
    g.setColorAt(0, QColor(0xff, 0xf8, 0xd8));
    g.setColorAt(0.5, QColor(0xfa, 0xd8, 0x6a));
    g.setColorAt(1, QColor(0xc0, 0x8c, 0x20));
    border = QColor(0xff, 0xff, 0xf0);
    text = colour::redDark;
  }
  p.setPen(QPen(border, 1.5));
  p.setBrush(g);
  p.drawRoundedRect(r, radius, radius);
  const QRectF gloss(r.left() + 3, r.top() + 2, r.width() - 6, r.height() * 0.35);
  QLinearGradient gg(gloss.topLeft(), gloss.bottomLeft());
  // The dimmed state gets half the gloss, so it looks duller than the offered one.
  gg.setColorAt(0, QColor(255, 255, 255, state == 0 ? 60 : 120));
  gg.setColorAt(1, QColor(255, 255, 255, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(gg);
  p.drawRoundedRect(gloss, radius * 0.8, radius * 0.8);
  // On the tall button the margin is 7.68, leaving 32.64 x 53.64 for the glyph; on the wide one it
  // is 4.16, leaving 59.68 x 17.68 for two glyphs side by side.
  const qreal m = std::min(r.width(), r.height()) * 0.16;
  drawText(p, r.adjusted(m, m, -m, -m), caption, text, std::min(r.width(), r.height()) * 0.05,
           state == 0 ? QColor(255, 255, 255, 60) : QColor(255, 250, 225, 200), 1.2);
}

// Places the pips on a 3 x 3 grid at one, two and three quarters of the face. The unit comes from
// the width and serves both directions, so the face has to be square for the grid to be centred. A
// face 40 wide has u = 10, and at(3, 1) lies 30 right of and 10 below its corner.
void drawPips(QPainter& p, const QRectF& face, int pips) {
  const qreal u = face.width() / 4;
  auto at = [&](qreal cx, qreal cy) { return QPointF(face.left() + cx * u, face.top() + cy * u); };
  const bool red = pips == 1 || pips == 4;
  // A single pip is drawn larger, 6.2 instead of 3.8 in radius on a face 40 wide.
  const qreal rad = pips == 1 ? u * 0.62 : u * 0.38;
  std::vector<QPointF> spots;
  switch (pips) {
    case 1: spots = {at(2, 2)}; break;
    case 2: spots = {at(1, 1), at(3, 3)}; break;
    case 3: spots = {at(1, 1), at(2, 2), at(3, 3)}; break;
    case 4: spots = {at(1, 1), at(3, 1), at(1, 3), at(3, 3)}; break;
    case 5: spots = {at(1, 1), at(3, 1), at(2, 2), at(1, 3), at(3, 3)}; break;
    // Six is the default, so a number outside 1..5 shows six pips rather than an empty face.
    default: spots = {at(1, 1), at(3, 1), at(1, 2), at(3, 2), at(1, 3), at(3, 3)}; break;
  }
  for (const QPointF& c : spots) {
    QRadialGradient g(c - QPointF(rad * 0.3, rad * 0.3), rad * 1.2);
    g.setColorAt(0, red ? QColor(0xf0, 0x50, 0x50) : QColor(0x50, 0x50, 0x60));
    g.setColorAt(1, red ? colour::redDark : QColor(0x10, 0x10, 0x18));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(c, rad, rad);
  }
}

// A tumbling die for the rolling frames: turned, with motion strokes behind it.
void drawRollingDie(QImage& img, int frame) {
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  const QPointF centre(img.width() / 2.0, img.height() / 2.0);
  // Each frame turns the die 37 degrees further, from 12 for frame 0 to 345 for frame 9, so no two
  // of the ten frames share an angle.
  const qreal angle = frame * 37.0 + 12.0;
  p.setPen(QPen(QColor(255, 255, 255, 110), 2.2, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  for (int k = 0; k < 3; ++k) {
    // The three arcs start 22 degrees apart and each spans 50, so they overlap on one ellipse, and
    // the translucent pen looks denser where they do. drawArc takes sixteenths of a degree, hence
    // the factors of 16.
    const qreal a = angle + 180 + k * 22 - 22;
    p.drawArc(QRectF(centre.x() - 22, centre.y() - 24, 44, 48), static_cast<int>(a * 16), 50 * 16);
  }
  // The arcs above use image coordinates and must come before this. From here on the origin is the
  // centre of the picture, so the die turns about its own middle.
  p.translate(centre);
  p.rotate(angle);
  // The side cycles through 34, 31 and 28, which makes the die seem to bounce. Even the largest,
  // with a diagonal of about 48, fits the 50-pixel width when turned.
  const qreal side = 34 - (frame % 3) * 3;
  const QRectF face(-side / 2, -side / 2, side, side);
  p.setPen(QPen(QColor(0x60, 0x50, 0x40), 1));
  p.setBrush(QColor(0xd8, 0xd0, 0xc4));
  // The shifted darker square gives the die some thickness. It is drawn in the turned coordinates,
  // so the shift turns along with the die.
  p.drawRoundedRect(face.translated(2.5, 3), side * 0.2, side * 0.2);
  QLinearGradient g(face.topLeft(), face.bottomRight());
  g.setColorAt(0, Qt::white);
  g.setColorAt(1, QColor(0xe8, 0xe4, 0xdc));
  p.setBrush(g);
  p.drawRoundedRect(face, side * 0.2, side * 0.2);
  // The ten frames show 1..6 and then 1..4.
  drawPips(p, face, frame % 6 + 1);
}

// Operation word pictures, shown over a speech balloon: chi, peng, exposed
// gang, concealed gang, red-dragon gang, wildcard gang, one-tile gang, hu.
const std::array<QString, 8> kWords{QStringLiteral("吃"),     QStringLiteral("碰"),     QStringLiteral("杠"),
                                    QStringLiteral("暗杠"),   QStringLiteral("红中杠"), QStringLiteral("财神杠"),
                                    QStringLiteral("回头杠"), QStringLiteral("胡")};

// One or two glyphs share a single line; a longer word is split before its last glyph. size()
// counts UTF-16 units, which equals the number of glyphs for the words in kWords.
void drawWord(QImage& img, const QString& word) {
  QPainter p(&img);
  const qreal m = 3;
  const QRectF box(m, m, img.width() - 2 * m, img.height() - 2 * m);
  if (word.size() < 3) {
    // A single glyph is scaled up the most, so it gets a heavier stroke and a wider outline than a
    // pair.
    drawText(p, box, word, colour::red, word.size() == 1 ? 2.0 : 1.2, colour::goldLight, word.size() == 1 ? 2.2 : 1.5);
    return;
  }
  // Three glyphs: the first two above, the gang glyph below.
  const qreal half = box.height() / 2;
  // In the 49 x 49 picture the box is 43 high and half is 21.5. The upper line covers y 3..22.5
  // and the lower one 26.5..46, so 4 pixels between them are left for the outlines.
  drawText(p, QRectF(box.left(), box.top(), box.width(), half - 2), word.left(word.size() - 1), colour::red, 1.0,
           colour::goldLight, 1.4);
  drawText(p, QRectF(box.left(), box.top() + half + 2, box.width(), half - 2), word.right(1), colour::red, 1.0,
           colour::goldLight, 1.4);
}

}  // namespace

// The flat form fills the picture with the face; the other draws a darker body first and lays a
// square face over its top.
void drawDieFace(QImage& img, int pips, bool flat) {
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  const qreal w = img.width();
  const qreal h = img.height();
  QRectF face;
  if (flat) {
    face = QRectF(0.5, 0.5, w - 1, h - 1);
  } else {
    // A cube seen slightly from above: the top face and a strip of the front.
    const QRectF body(0.5, 0.5, w - 1, h - 1);
    p.setPen(QPen(QColor(0x60, 0x50, 0x40), 1));
    p.setBrush(QColor(0xcf, 0xc6, 0xb8));
    p.drawRoundedRect(body, w * 0.18, w * 0.18);
    // Taking the shorter side keeps the face square, as drawPips needs. In a 50 x 56 picture the
    // face is 49 x 49 on a body 55 high, so 6 pixels of the front remain visible.
    face = QRectF(0.5, 0.5, w - 1, std::min(w, h) - 1);
  }
  QLinearGradient g(face.topLeft(), face.bottomRight());
  g.setColorAt(0, Qt::white);
  g.setColorAt(1, QColor(0xec, 0xe8, 0xe0));
  p.setPen(QPen(QColor(0x60, 0x50, 0x40), 1));
  p.setBrush(g);
  p.drawRoundedRect(face, face.width() * 0.18, face.width() * 0.18);
  // The 4 percent inset draws the outer pips slightly towards the middle: a 49-pixel face gives
  // the grid 45.08 pixels and a unit of 11.27.
  drawPips(p, face.adjusted(face.width() * 0.04, face.height() * 0.04, -face.width() * 0.04, -face.height() * 0.04),
           pips);
}

// Paints from the back forwards: ring, felt disc, ticks, star and then the winds, each layer
// covering part of the one before. All sizes derive from the radius, so the dial scales with the
// picture.
void drawCompass(QImage& img, int ownWindIndex) {
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  const qreal w = img.width();
  const qreal h = img.height();
  const QPointF c(w / 2, h / 2);
  // One pixel is kept free around the dial; a 77 x 77 picture gives r = 37.5.
  const qreal r = std::min(w, h) / 2 - 1;
  QRadialGradient ring(c, r);
  // The stops begin at 0.8 because the felt disc, at 0.84 of the radius, hides what lies further
  // in.
  ring.setColorAt(0.8, colour::goldDark);
  ring.setColorAt(0.9, colour::goldLight);
  ring.setColorAt(1.0, colour::goldDark);
  p.setPen(Qt::NoPen);
  p.setBrush(ring);
  p.drawEllipse(c, r, r);
  QRadialGradient disc(c - QPointF(r * 0.2, r * 0.25), r);
  disc.setColorAt(0, colour::feltLight);
  disc.setColorAt(1, colour::feltDark);
  p.setBrush(disc);
  p.drawEllipse(c, r * 0.84, r * 0.84);
  // Ticks and a four-pointed star.
  p.setPen(QPen(QColor(0xf0, 0xe0, 0xa0, 120), 1));
  for (int i = 0; i < 16; ++i) {
    const qreal a = i * M_PI / 8;
    // Every fourth tick starts further in and is longer, which marks the four directions where the
    // winds stand.
    const qreal r0 = r * (i % 4 == 0 ? 0.7 : 0.76);
    p.drawLine(c + QPointF(std::cos(a) * r0, std::sin(a) * r0),
               c + QPointF(std::cos(a) * r * 0.82, std::sin(a) * r * 0.82));
  }
  QPainterPath star;
  for (int i = 0; i < 8; ++i) {
    // Starts straight up and goes round in steps of 45 degrees, with even points at the tips and
    // odd ones close to the centre; that alternation makes the four points.
    const qreal a = -M_PI / 2 + i * M_PI / 4;
    const qreal rr = i % 2 == 0 ? r * 0.36 : r * 0.1;
    const QPointF pt = c + QPointF(std::cos(a) * rr, std::sin(a) * rr);
    if (i == 0)
      star.moveTo(pt);
    else
      star.lineTo(pt);
  }
  star.closeSubpath();
  p.setPen(QPen(colour::goldDark, 0.8));
  p.setBrush(colour::gold);
  p.drawPath(star);

  // Each wind sits where its seat sits on the screen: relative place
  // (own + 4 - wind) mod 4, 0 bottom, 1 left, 2 top, 3 right.
  const QString names = QStringLiteral("北西南东");
  const qreal glyph = r * 0.46;
  for (int wind = 0; wind < 4; ++wind) {
    // Adding 4 keeps the difference from going negative, where % would give a negative place. With
    // own wind 1 (west), north gets (1 + 4 - 0) % 4 = 1, left; west 0, bottom; south 3, right; and
    // east 2, top.
    const int place = (ownWindIndex + 4 - wind) % 4;
    QPointF at = c;
    const qreal d = r * 0.58;
    if (place == 0) at += QPointF(0, d);
    if (place == 1) at += QPointF(-d, 0);
    if (place == 2) at += QPointF(0, -d);
    if (place == 3) at += QPointF(d, 0);
    const QRectF box(at.x() - glyph / 2, at.y() - glyph / 2, glyph, glyph);
    // The own wind comes out at place 0. Its red disc has to be painted before the glyph, or it
    // would cover it.
    if (place == 0) {
      p.setPen(QPen(colour::goldLight, 1));
      p.setBrush(colour::red);
      p.drawEllipse(box.center(), glyph * 0.68, glyph * 0.68);
    }
    drawText(p, box, names.mid(wind, 1), place == 0 ? colour::goldLight : QColor(0xf4, 0xee, 0xd8), glyph * 0.08,
             QColor(0, 0, 0, 120), 0.8);
  }
}

// Registers pictures without drawing them; the painting happens when each entry's draw is called.
// The ids are literal numbers or a base plus a loop index, so changing a loop's count or the order
// of a caption array moves pictures to other ids.
void addResourcePictures(Catalogue& out) {
  addFunctionButtons(out);

  add(out, 123, QSize(82, 80), drawLogo);
  add(out, 124, QSize(82, 80), [](QImage& img) { drawLevelChange(img, true); });
  add(out, 125, QSize(82, 80), [](QImage& img) { drawLevelChange(img, false); });

  // Compass dials by the own wind: north, west, south, east.
  for (int wind = 0; wind < 4; ++wind) {
    // The own wind is the offset: 126 north, 127 west, 128 south, 129 east.
    add(out, 126 + wind, QSize(77, 77), [wind](QImage& img) { drawCompass(img, wind); });
  }

  // Dialog pictures: confirm and cancel (normal, hover), then the sound
  // settings' toggles: option on, option off, dialect "27", dialect "00".
  add(out, 130, QSize(64, 26), [](QImage& img) { drawDialogButton(img, QStringLiteral("确定"), false); });
  add(out, 131, QSize(64, 26), [](QImage& img) { drawDialogButton(img, QStringLiteral("确定"), true); });
  add(out, 132, QSize(64, 26), [](QImage& img) { drawDialogButton(img, QStringLiteral("取消"), false); });
  add(out, 133, QSize(64, 26), [](QImage& img) { drawDialogButton(img, QStringLiteral("取消"), true); });
  add(out, 134, QSize(70, 29), [](QImage& img) { drawToggle(img, QStringLiteral("开启"), true); });
  add(out, 135, QSize(70, 29), [](QImage& img) { drawToggle(img, QStringLiteral("关闭"), false); });
  add(out, 136, QSize(70, 29), [](QImage& img) { drawToggle(img, QStringLiteral("方言"), true); });
  add(out, 137, QSize(70, 29), [](QImage& img) { drawToggle(img, QStringLiteral("普通话"), true); });

  // Claim buttons, three states each: chi, peng, gang, hu, pass and a sixth
  // (hosted play) in a wide shape.
  const std::array<QString, 6> claims{QStringLiteral("吃"), QStringLiteral("碰"), QStringLiteral("杠"),
                                      QStringLiteral("胡"), QStringLiteral("过"), QStringLiteral("托管")};
  for (int b = 0; b < 6; ++b) {
    for (int s = 0; s < 3; ++s) {
      // claims is a local array and is gone by the time the picture is drawn, so the closure keeps
      // a copy of its caption.
      const QString caption = claims[b];
      // Three ids per button fill 141..158 without gaps; gang under the pointer is 141 + 3 * 2 + 2
      // = 149. Only the sixth button, ids 156..158, has the wide shape.
      add(out, 141 + 3 * b + s, b < 5 ? QSize(50, 71) : QSize(70, 28),
          [caption, s](QImage& img) { drawClaimButton(img, caption, s); });
    }
  }

  // Dice: faces 1..6, then ten rolling frames.
  for (int face = 1; face <= 6; ++face) {
    // Counting starts at 1, so the faces take 161..166 and the rolling frames follow directly at
    // 167..176.
    add(out, 160 + face, QSize(50, 56), [face](QImage& img) { drawDieFace(img, face, false); });
  }
  for (int frame = 0; frame < 10; ++frame) {
    add(out, 167 + frame, QSize(50, 56), [frame](QImage& img) { drawRollingDie(img, frame); });
  }

  for (int i = 0; i < 8; ++i) {
    const QString word = kWords[i];
    // The words take 183..190 in the order of kWords.
    add(out, 183 + i, QSize(49, 49), [word](QImage& img) { drawWord(img, word); });
  }

  add(out, 450, QSize(55, 31), [](QImage& img) { goldButton(img, QStringLiteral("道具"), false); });
  add(out, 451, QSize(55, 31), [](QImage& img) { goldButton(img, QStringLiteral("道具"), true); });

  for (int face = 1; face <= 6; ++face) {
    // The small flat dice take 600..605 and reuse the same face drawing as the large ones.
    add(out, 599 + face, QSize(24, 24), [face](QImage& img) { drawDieFace(img, face, true); });
  }
}

}  // namespace picgen
