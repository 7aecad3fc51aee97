// Tile pictures. Five sets of 36: four lying sets, one per seat on the screen
// (own at the bottom, left, top, right), whose glyphs are turned so that the
// seat's player reads them upright, and the own standing set. Within a set:
// 0..6 the honours, 7 a standing back, 8 a lying back, 9..17 条, 18..26 万,
// 27..35 筒; the resource id is 201 + 36 * set + index.
#include "paint_kit.h"
#include "picgen.h"

#include <algorithm>
#include <array>

namespace picgen {

namespace {

struct SetGeometry {
  int width;
  int height;
  int rotation;  // degrees the glyphs are turned, clockwise on screen
  bool standing;
};

// Design sizes of the five sets.
constexpr std::array<SetGeometry, 5> kSets{{
    {50, 58, 0, false},    // own seat, lying
    {59, 46, 90, false},   // left seat, lying: the glyph tops point right, away from that player
    {34, 37, 180, false},  // top seat, lying
    {59, 46, 270, false},  // right seat, lying
    {50, 77, 0, true},     // own seat, standing
}};

const QString kNumerals = QStringLiteral("一二三四五六七八九");
const QString kHonours = QStringLiteral("东南西北中发白");
const QString kSuits = QStringLiteral("条万筒");

qreal cornerRadius(const QSizeF& s) { return std::min(s.width(), s.height()) * 0.14; }

void fillTileBody(QPainter& p, const QRectF& r, const QColor& c, qreal radius) {
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawPath(roundedRect(r, radius));
}

void fillIvoryFace(QPainter& p, const QRectF& r, qreal radius) {
  QLinearGradient g(r.topLeft(), r.bottomRight());
  g.setColorAt(0, QColor(0xff, 0xfb, 0xef));
  g.setColorAt(1, colour::ivory);
  p.setPen(QPen(QColor(0xff, 0xff, 0xff, 160), 0.8));
  p.setBrush(g);
  p.drawPath(roundedRect(r, radius));
}

void fillGreenFace(QPainter& p, const QRectF& r, qreal radius) {
  QLinearGradient g(r.topLeft(), r.bottomRight());
  g.setColorAt(0, colour::backLight);
  g.setColorAt(1, colour::back);
  p.setPen(QPen(QColor(0xff, 0xff, 0xff, 70), 0.8));
  p.setBrush(g);
  p.drawPath(roundedRect(r, radius));
  // A faint inner frame, the only ornament of the back.
  const qreal inset = std::min(r.width(), r.height()) * 0.16;
  p.setPen(QPen(QColor(0xd8, 0xf0, 0xdc, 90), std::max<qreal>(0.8, inset * 0.18)));
  p.setBrush(Qt::NoBrush);
  p.drawPath(roundedRect(r.adjusted(inset, inset, -inset, -inset), radius * 0.6));
}

void drawOutline(QPainter& p, const QRectF& r, qreal radius) {
  p.setPen(QPen(colour::outline, 1));
  p.setBrush(Qt::NoBrush);
  p.drawPath(roundedRect(r, radius));
}

// Extra stroke width that keeps glyphs legible when a picture is shrunk: a
// share of the glyph size, within limits so that large glyphs keep their counters.
qreal strokeWeight(const QRectF& box, qreal share, qreal most) {
  return std::clamp(std::min(box.width(), box.height()) * share, 0.7, most);
}

// The box shrunk so that a glyph thickened by `weight` still fits it.
QRectF inset(const QRectF& box, qreal weight) { return box.adjusted(weight / 2, weight / 2, -weight / 2, -weight / 2); }

// Glyphs of a face in upright coordinates; `box` is the face's inner area.
void drawGlyphs(QPainter& p, const QRectF& box, int suitIndex, int rank) {
  if (suitIndex == 0) {
    const QString glyph = kHonours.mid(rank - 1, 1);
    QColor c = colour::ink;
    if (rank == 5) c = colour::red;
    if (rank == 6) c = colour::green;
    if (rank == 7) c = colour::blue;
    QRectF g = box.adjusted(box.width() * 0.04, box.height() * 0.08, -box.width() * 0.04, -box.height() * 0.08);
    if (rank == 7) {
      // The white dragon: its glyph inside a blue frame.
      const qreal fw = std::max<qreal>(1.2, std::min(box.width(), box.height()) * 0.06);
      const QRectF frame = box.adjusted(fw, box.height() * 0.06, -fw, -box.height() * 0.06);
      p.setPen(QPen(colour::blue, fw));
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(frame, fw, fw);
      g = frame.adjusted(fw * 2.2, fw * 2.2, -fw * 2.2, -fw * 2.2);
    }
    const qreal weight = strokeWeight(g, 0.06, 1.8);
    drawText(p, inset(g, weight), glyph, c, weight);
    return;
  }
  const QColor numeralColour = suitIndex == 1 ? colour::green : suitIndex == 2 ? colour::ink : colour::blue;
  const QColor suitColour = suitIndex == 1 ? colour::green : suitIndex == 2 ? colour::red : colour::blue;
  // The rank numeral takes the larger upper part: at the smallest sizes the
  // colour tells the suit and the numeral must still read.
  const QRectF top(box.left(), box.top(), box.width(), box.height() * 0.56);
  const QRectF bottom(box.left(), box.top() + box.height() * 0.55, box.width(), box.height() * 0.45);
  const qreal numeralWeight = strokeWeight(top, 0.07, 1.6);
  const qreal suitWeight = strokeWeight(bottom, 0.05, 1.1);
  drawText(p, inset(top, numeralWeight), kNumerals.mid(rank - 1, 1), numeralColour, numeralWeight);
  drawText(p, inset(bottom, suitWeight), kSuits.mid(suitIndex - 1, 1), suitColour, suitWeight);
}

// Draws the glyphs turned by `rotation` degrees into `face` (screen coordinates).
void drawTurnedGlyphs(QPainter& p, const QRectF& face, int rotation, int suitIndex, int rank) {
  p.save();
  p.translate(face.center());
  p.rotate(rotation);
  const bool sideways = rotation % 180 != 0;
  const qreal w = sideways ? face.height() : face.width();
  const qreal h = sideways ? face.width() : face.height();
  const qreal mx = w * 0.06;
  const qreal my = h * 0.04;
  drawGlyphs(p, QRectF(-w / 2 + mx, -h / 2 + my, w - 2 * mx, h - 2 * my), suitIndex, rank);
  p.restore();
}

// A lying tile seen from above: the face, then the side strip towards the
// viewer with its ivory and green layers. `faceDown` shows the green back on top.
void drawLying(QImage& img, const SetGeometry& g, bool faceDown, int suitIndex, int rank) {
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  const QRectF all(0.5, 0.5, g.width - 1, g.height - 1);
  const qreal edge = std::max<qreal>(4.5, g.height * 0.14);
  const qreal radius = cornerRadius(all.size());
  const QRectF upperLayer(all.left(), all.top(), all.width(), all.height() - edge * 0.45);
  const QRectF face(all.left(), all.top(), all.width(), all.height() - edge);
  if (faceDown) {
    fillTileBody(p, all, colour::ivoryShade, radius);
    fillTileBody(p, upperLayer, colour::backDark, radius);
    fillGreenFace(p, face, radius);
  } else {
    fillTileBody(p, all, colour::backDark, radius);
    fillTileBody(p, upperLayer, colour::ivoryEdge, radius);
    fillIvoryFace(p, face, radius);
    drawTurnedGlyphs(p, face, g.rotation, suitIndex, rank);
  }
  drawOutline(p, all, radius);
}

// An upright tile facing the viewer: the top edge shows the far layer above the
// near one. `back` shows the green back towards the viewer.
void drawStanding(QImage& img, const SetGeometry& g, bool back, int suitIndex, int rank) {
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  const QRectF all(0.5, 0.5, g.width - 1, g.height - 1);
  const qreal top = std::max<qreal>(4, g.height * 0.11);
  const qreal radius = cornerRadius(all.size());
  const QRectF nearLayer(all.left(), all.top() + top * 0.5, all.width(), all.height() - top * 0.5);
  const QRectF face(all.left(), all.top() + top, all.width(), all.height() - top);
  if (back) {
    fillTileBody(p, all, colour::ivoryShade, radius);
    fillTileBody(p, nearLayer, colour::backDark, radius);
    fillGreenFace(p, face, radius);
  } else {
    fillTileBody(p, all, colour::backDark, radius);
    fillTileBody(p, nearLayer, colour::ivoryEdge, radius);
    fillIvoryFace(p, face, radius);
    drawTurnedGlyphs(p, face, g.rotation, suitIndex, rank);
  }
  drawOutline(p, all, radius);
}

// The standing back of a side seat's hand, seen from the side: the green back
// with the ivory face layer on the side that faces that seat's player.
void drawSideStandingBack(QImage& img, const SetGeometry& g, bool ivoryOnLeft) {
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  const QRectF all(0.5, 0.5, g.width - 1, g.height - 1);
  const qreal radius = cornerRadius(all.size());
  const qreal strip = g.width * 0.3;
  fillTileBody(p, all, colour::ivoryShade, radius);
  const QRectF green = ivoryOnLeft ? all.adjusted(strip, 0, 0, 0) : all.adjusted(0, 0, -strip, 0);
  fillTileBody(p, green, colour::backDark, radius);
  fillGreenFace(p, green.adjusted(ivoryOnLeft ? 2 : 0, 0, ivoryOnLeft ? 0 : -2, -3), radius);
  const QRectF ivory = ivoryOnLeft ? QRectF(all.left(), all.top(), strip * 0.8, all.height() - 3)
                                   : QRectF(all.right() - strip * 0.8, all.top(), strip * 0.8, all.height() - 3);
  fillIvoryFace(p, ivory, radius * 0.7);
  drawOutline(p, all, radius);
}

void drawTile(QImage& img, int set, int index) {
  const SetGeometry& g = kSets[set];
  if (index == 7) {
    if (set == 1 || set == 3) {
      drawSideStandingBack(img, g, set == 1);
    } else if (g.standing) {
      drawStanding(img, g, true, 0, 0);
    } else {
      // The own and the top seat's standing backs face the viewer upright.
      SetGeometry upright = g;
      upright.rotation = 0;
      drawStanding(img, upright, true, 0, 0);
    }
    return;
  }
  if (index == 8) {
    SetGeometry lying = g;
    if (g.standing) lying.rotation = 0;
    drawLying(img, lying, true, 0, 0);
    return;
  }
  const int suitIndex = index / 9;
  const int rank = index % 9 + 1;
  if (g.standing) {
    drawStanding(img, g, false, suitIndex, rank);
  } else {
    drawLying(img, g, false, suitIndex, rank);
  }
}

}  // namespace

void drawTileBack(QImage& img, bool standing) {
  const SetGeometry g{img.width(), img.height(), 0, standing};
  if (standing) {
    drawStanding(img, g, true, 0, 0);
  } else {
    drawLying(img, g, true, 0, 0);
  }
}

void addTilePictures(Catalogue& out) {
  for (int set = 0; set < 5; ++set) {
    for (int index = 0; index < 36; ++index) {
      const int id = 201 + 36 * set + index;
      out.push_back({QStringLiteral("GIF"), QString::number(id), QSize(kSets[set].width, kSets[set].height), false,
                     [set, index](QImage& img) { drawTile(img, set, index); }});
    }
  }
}

}  // namespace picgen
