// Face pictures: ten male (ids 191..200) and ten female (ids 401..410) drawn
// avatars, 85 x 90, each told apart by its colours, hair and one accessory.
#include "paint_kit.h"
#include "picgen.h"

#include <QRadialGradient>

#include <array>

namespace picgen {

namespace {

// One table row describes one face. The two style numbers mean different things for men and women,
// so a row works only with the matching female flag: hairStyle 2 is spikes in drawMaleHair but a
// ponytail in the female functions.
struct FaceStyle {
  QColor background;
  QColor skin;
  QColor hair;
  QColor shirt;
  // An unlisted number still draws hair: it falls into the default branch, which is the quiff for
  // men and the plain fringe with no back hair for women.
  int hairStyle;
  // Zero and unlisted numbers both reach an empty default branch, so the face simply gets no
  // accessory.
  int accessory;
};

// Male hair: 0 short crop, 1 side parting, 2 spikes, 3 very short, 4 curls, 5 quiff.
// Male accessory: 0 none, 1 glasses, 2 moustache, 3 cap, 4 beard, 5 headband.
const std::array<FaceStyle, 10> kMale{{
    {QColor(0x3d, 0x6e, 0xb4), QColor(0xf2, 0xc9, 0xa0), QColor(0x22, 0x1a, 0x14), QColor(0x2c, 0x4a, 0x7a), 0, 0},
    {QColor(0x4c, 0x9a, 0x6a), QColor(0xe8, 0xb9, 0x8a), QColor(0x3b, 0x26, 0x17), QColor(0xb3, 0x3b, 0x2f), 1, 1},
    {QColor(0xc0, 0x7a, 0x2c), QColor(0xf5, 0xd0, 0xaa), QColor(0x11, 0x11, 0x11), QColor(0x1f, 0x1f, 0x1f), 2, 0},
    {QColor(0x6a, 0x4c, 0x9c), QColor(0xd9, 0xa6, 0x78), QColor(0x2a, 0x1d, 0x10), QColor(0xe0, 0xe0, 0xe0), 3, 2},
    {QColor(0x2f, 0x8c, 0x8c), QColor(0xf0, 0xc4, 0x96), QColor(0x5a, 0x3a, 0x1e), QColor(0x3e, 0x7d, 0x3e), 4, 0},
    {QColor(0xa8, 0x3a, 0x4a), QColor(0xf4, 0xcc, 0xa4), QColor(0x18, 0x14, 0x10), QColor(0x24, 0x4c, 0x9a), 0, 3},
    {QColor(0x58, 0x7a, 0x30), QColor(0xe2, 0xb0, 0x82), QColor(0x4a, 0x4a, 0x4a), QColor(0x8a, 0x5a, 0x22), 1, 4},
    {QColor(0x2b, 0x5a, 0x8c), QColor(0xf6, 0xd4, 0xb0), QColor(0x7a, 0x4a, 0x1c), QColor(0x5c, 0x2c, 0x6e), 5, 0},
    {QColor(0x8c, 0x6a, 0x2a), QColor(0xd4, 0x9c, 0x70), QColor(0x14, 0x10, 0x0c), QColor(0x2e, 0x6e, 0x5a), 2, 5},
    {QColor(0x4a, 0x4a, 0x7a), QColor(0xee, 0xc0, 0x94), QColor(0x30, 0x22, 0x14), QColor(0xc8, 0x8a, 0x1e), 5, 1},
}};

// Female hair: 0 long straight, 1 bob, 2 ponytail, 3 two buns, 4 long waves, 5 side braid.
// Female accessory: 0 none, 1 earrings, 2 hair band, 3 bow, 4 glasses, 5 flower.
const std::array<FaceStyle, 10> kFemale{{
    {QColor(0xd0, 0x6a, 0x8a), QColor(0xf8, 0xd6, 0xb8), QColor(0x1c, 0x14, 0x10), QColor(0xf0, 0xf0, 0xf0), 0, 1},
    {QColor(0x6a, 0x9a, 0xd0), QColor(0xf4, 0xcc, 0xa8), QColor(0x4a, 0x2a, 0x16), QColor(0xd0, 0x40, 0x5a), 1, 0},
    {QColor(0xe0, 0xa0, 0x3c), QColor(0xfa, 0xdc, 0xc0), QColor(0x2a, 0x1a, 0x10), QColor(0x3a, 0x7a, 0xb0), 2, 2},
    {QColor(0x7a, 0xb0, 0x5a), QColor(0xf2, 0xc8, 0xa2), QColor(0x16, 0x12, 0x10), QColor(0xe8, 0x9a, 0xb4), 3, 0},
    {QColor(0x9a, 0x6a, 0xc0), QColor(0xf6, 0xd2, 0xb2), QColor(0x8a, 0x52, 0x22), QColor(0x2a, 0x2a, 0x3a), 4, 1},
    {QColor(0x3a, 0xa0, 0x9a), QColor(0xe6, 0xb8, 0x90), QColor(0x22, 0x18, 0x12), QColor(0xf2, 0xc0, 0x3a), 5, 3},
    {QColor(0xc0, 0x50, 0x50), QColor(0xf8, 0xda, 0xbe), QColor(0x5a, 0x36, 0x1c), QColor(0x4a, 0x8a, 0x4a), 1, 4},
    {QColor(0x50, 0x70, 0xb0), QColor(0xf0, 0xc6, 0xa0), QColor(0x10, 0x0e, 0x0c), QColor(0xb0, 0x3a, 0x8a), 0, 5},
    {QColor(0xd8, 0x8a, 0x5a), QColor(0xf6, 0xd0, 0xae), QColor(0x3a, 0x22, 0x12), QColor(0x5a, 0x5a, 0xb0), 2, 1},
    {QColor(0x8a, 0x8a, 0x4a), QColor(0xfa, 0xde, 0xc4), QColor(0xa0, 0x62, 0x2a), QColor(0x2e, 0x6a, 0x8a), 4, 2},
}};

// With the radii below, the head spans x 23 to 62 and y 19 to 65. The ears and hairCap are placed
// at least partly from these constants, but eyes, mouth, fringes and accessories use literal
// coordinates, so changing the head means moving those by hand.
const QPointF kHeadCentre(42.5, 42);
constexpr qreal kHeadRx = 19.5;
constexpr qreal kHeadRy = 23;

void drawBackground(QPainter& p, const QColor& c) {
  // The far corners lie outside the radius of 60 (the lower ones are about 69 away), so they take
  // the end colour flat.
  QRadialGradient g(QPointF(42.5, 35), 60);
  g.setColorAt(0, c.lighter(135));
  g.setColorAt(1, c.darker(125));
  p.setPen(QPen(colour::goldDark, 1));
  p.setBrush(g);
  // The half-pixel inset puts the 1-wide border exactly on the outermost pixels of an 85 x 90
  // image. Outside the rounded corners the image keeps whatever it held before.
  p.drawRoundedRect(QRectF(0.5, 0.5, 84, 89), 6, 6);
}

void drawBody(QPainter& p, const FaceStyle& s, bool female) {
  p.setPen(Qt::NoPen);
  p.setBrush(s.skin.darker(112));
  // The neck starts at y 58, above the chin at 65, so no gap shows once drawHead paints over it.
  // The shirt drawn next hides its lower end.
  p.drawRect(QRectF(36, 58, 13, 16));
  QPainterPath shirt;
  shirt.moveTo(6, 90);
  shirt.cubicTo(8, 74, 24, 68, 36, 67);
  shirt.lineTo(49, 67);
  shirt.cubicTo(61, 68, 77, 74, 79, 90);
  shirt.closeSubpath();
  p.setBrush(verticalGradient(QRectF(6, 66, 73, 24), s.shirt.lighter(115), s.shirt.darker(120)));
  p.setPen(QPen(s.shirt.darker(160), 0.8));
  p.drawPath(shirt);
  // Collar: a V for the men, a round neckline for the women.
  p.setBrush(s.skin.darker(106));
  p.setPen(Qt::NoPen);
  QPainterPath neck;
  if (female) {
    neck.moveTo(34, 67);
    // A quadratic curve reaches only halfway to its control point: with ends at 67 and control at
    // 78 the neckline bottoms out at y 72.5, shallower than the men's V, which really touches 77.
    neck.quadTo(42.5, 78, 51, 67);
  } else {
    neck.moveTo(36, 67);
    neck.lineTo(42.5, 77);
    neck.lineTo(49, 67);
  }
  neck.closeSubpath();
  p.drawPath(neck);
}

void drawHead(QPainter& p, const FaceStyle& s) {
  p.setPen(QPen(s.skin.darker(135), 0.8));
  p.setBrush(s.skin);
  // The ears must come before the face ellipse, which hides their inner part. The left one is
  // centred at 42.5 - 19.5 + 1 = 24 and reaches out to 20.5, so a strip of under 3 units stays
  // visible.
  p.drawEllipse(QPointF(kHeadCentre.x() - kHeadRx + 1, 45), 3.5, 5.5);
  p.drawEllipse(QPointF(kHeadCentre.x() + kHeadRx - 1, 45), 3.5, 5.5);
  // The gradient centre sits up and to the left of the head centre, which gives the face a soft
  // highlight on that side.
  QRadialGradient g(QPointF(38, 36), 28);
  g.setColorAt(0, s.skin.lighter(106));
  g.setColorAt(1, s.skin.darker(104));
  p.setBrush(g);
  p.drawEllipse(kHeadCentre, kHeadRx, kHeadRy);
}

// Paints from back to front within each eye: white, pupil, then glint. The eyes centre on x 35 and
// 50, and both kinds of glasses are placed around those same points, so they have to move
// together.
void drawFeatures(QPainter& p, const FaceStyle& s, bool female) {
  const QColor dark(0x2a, 0x1c, 0x12);
  // Brows.
  p.setPen(QPen(s.hair.darker(110), female ? 1.1 : 1.8, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(31, 36), QPointF(38, 35));
  p.drawLine(QPointF(47, 35), QPointF(54, 36));
  // Eyes.
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(35, 42), 3.4, female ? 2.8 : 2.3);
  p.drawEllipse(QPointF(50, 42), 3.4, female ? 2.8 : 2.3);
  p.setBrush(dark);
  p.drawEllipse(QPointF(35.3, 42.2), 1.8, 2.0);
  p.drawEllipse(QPointF(50.3, 42.2), 1.8, 2.0);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(35.9, 41.5), 0.6, 0.6);
  p.drawEllipse(QPointF(50.9, 41.5), 0.6, 0.6);
  if (female) {
    p.setPen(QPen(dark, 1.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(31.4, 40.2), QPointF(30.2, 39.2));
    p.drawLine(QPointF(53.6, 40.2), QPointF(54.8, 39.2));
    p.setPen(Qt::NoPen);
    // The low alpha lets the skin shading show through the blush.
    p.setBrush(QColor(0xf0, 0x80, 0x80, 90));
    p.drawEllipse(QPointF(31, 50), 4, 2.5);
    p.drawEllipse(QPointF(54, 50), 4, 2.5);
  }
  // Nose.
  p.setPen(QPen(s.skin.darker(140), 1.0, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(42.5, 45), QPointF(41.5, 50));
  p.drawLine(QPointF(41.5, 50), QPointF(43.5, 50.5));
  // Mouth.
  QPainterPath mouth;
  mouth.moveTo(37.5, 55);
  mouth.quadTo(42.5, 59.5, 47.5, 55);
  if (female) {
    // The second curve runs back to the start and turns the smile into a closed lip shape. At the
    // middle the lower edge is at y 57.25 and the upper at 56, so the lips are 1.25 thick before
    // the outline.
    mouth.quadTo(42.5, 57, 37.5, 55);
    p.setPen(QPen(QColor(0xb8, 0x2a, 0x3a), 0.8));
    p.setBrush(QColor(0xd8, 0x3c, 0x4c));
    p.drawPath(mouth);
  } else {
    p.setPen(QPen(QColor(0x8a, 0x3a, 0x2a), 1.4, Qt::SolidLine, Qt::RoundCap));
    // The male mouth is an open curve, but drawPath would still fill the area under its chord, so
    // the brush has to be off.
    p.setBrush(Qt::NoBrush);
    p.drawPath(mouth);
  }
}

QPainterPath hairCap(qreal lowY) {
  // Covers the top of the head down to lowY at the sides.
  QPainterPath path;
  // The cap starts 1.5 outside the head on each side, x 21.5 to 63.5. Its height follows from lowY
  // as well: the crown peaks at lowY / 4 + 7.5 and the hairline's middle is near lowY / 4 + 18.75.
  // For lowY 38 that is 17 and 28.25, so the hair rises 2 above the head and stays clear of the
  // brows.
  path.moveTo(kHeadCentre.x() - kHeadRx - 1.5, lowY);
  path.cubicTo(kHeadCentre.x() - kHeadRx - 3, 10, kHeadCentre.x() + kHeadRx + 3, 10, kHeadCentre.x() + kHeadRx + 1.5,
               lowY);
  path.cubicTo(kHeadCentre.x() + 12, 26, kHeadCentre.x() - 10, 24, kHeadCentre.x() - kHeadRx - 1.5, lowY);
  path.closeSubpath();
  return path;
}

void drawMaleHair(QPainter& p, const FaceStyle& s) {
  p.setPen(QPen(s.hair.darker(140), 0.8));
  p.setBrush(s.hair);
  switch (s.hairStyle) {
    case 0: p.drawPath(hairCap(38)); break;
    case 1: {
      // The extra shape is merged with the cap before drawing, so the outline runs round the whole
      // and no seam shows inside. The spikes, curls and quiff do the same.
      QPainterPath path = hairCap(40);
      QPainterPath sweep;
      sweep.moveTo(30, 22);
      sweep.cubicTo(40, 14, 62, 20, 63, 34);
      sweep.cubicTo(56, 26, 46, 24, 30, 30);
      sweep.closeSubpath();
      p.drawPath(path.united(sweep));
      break;
    }
    case 2: {
      QPainterPath path = hairCap(36);
      for (int i = 0; i < 6; ++i) {
        // Each spike is 7 wide and starts where the last one ended, from x 25 to 67. The
        // remainders vary the tips: the first three land at (28, 9), (36, 10) and (42, 11).
        const qreal x = 25 + i * 7;
        QPainterPath spike;
        spike.moveTo(x, 24);
        spike.lineTo(x + 3 + (i % 2), 9 + (i % 3));
        spike.lineTo(x + 7, 23);
        spike.closeSubpath();
        path = path.united(spike);
      }
      p.drawPath(path);
      break;
    }
    case 3: {
      QColor c = s.hair;
      // Partly transparent hair lets the scalp show through, which reads as a close cut.
      c.setAlpha(200);
      p.setBrush(c);
      p.drawPath(hairCap(33));
      break;
    }
    case 4: {
      QPainterPath path = hairCap(38);
      for (int i = 0; i < 7; ++i) {
        QPainterPath curl;
        // The centres form an arch with y values 20, 18, 18, 16, 18, 18, 20. The step of 6.2 is
        // less than the diameter of 10, so neighbouring curls overlap.
        curl.addEllipse(QPointF(24 + i * 6.2, 20 - (i % 2) * 2 - (i > 1 && i < 5 ? 2 : 0)), 5, 5);
        path = path.united(curl);
      }
      p.drawPath(path);
      break;
    }
    default: {
      QPainterPath path = hairCap(37);
      QPainterPath quiff;
      quiff.moveTo(28, 24);
      quiff.cubicTo(30, 6, 56, 2, 60, 20);
      quiff.cubicTo(52, 14, 40, 16, 28, 24);
      quiff.closeSubpath();
      p.drawPath(path.united(quiff));
      break;
    }
  }
}

// Runs after the hair, so a cap or headband lies on top of it.
void drawMaleAccessory(QPainter& p, const FaceStyle& s) {
  switch (s.accessory) {
    case 1:
      p.setPen(QPen(QColor(0x20, 0x20, 0x20), 1.3));
      p.setBrush(QColor(255, 255, 255, 40));
      p.drawRoundedRect(QRectF(29.5, 38, 11, 8), 2.5, 2.5);
      p.drawRoundedRect(QRectF(44.5, 38, 11, 8), 2.5, 2.5);
      p.drawLine(QPointF(40.5, 41), QPointF(44.5, 41));
      break;
    case 2:
      p.setPen(Qt::NoPen);
      p.setBrush(s.hair);
      // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock, so this
      // fills the upper half of the ellipse. The flat edge falls at y 53, between the nose and the
      // mouth.
      p.drawChord(QRectF(36, 50, 13, 6), 0, 180 * 16);
      break;
    case 3: {
      p.setPen(QPen(QColor(0x10, 0x10, 0x10, 120), 0.8));
      p.setBrush(colour::red);
      QPainterPath cap;
      cap.moveTo(22, 30);
      // The dome peaks at y 13.5. That covers the short crop it is paired with in the table, but
      // spikes (tips from y 9) or the quiff would stick out above it.
      cap.cubicTo(22, 8, 63, 8, 63, 30);
      cap.closeSubpath();
      p.drawPath(cap);
      p.setBrush(colour::redDark);
      p.drawRoundedRect(QRectF(20, 28, 47, 5), 2, 2);
      break;
    }
    case 4: {
      p.setPen(Qt::NoPen);
      QColor c = s.hair;
      c.setAlpha(210);
      p.setBrush(c);
      QPainterPath beard;
      beard.moveTo(24, 46);
      beard.cubicTo(26, 70, 59, 70, 61, 46);
      beard.cubicTo(56, 56, 29, 56, 24, 46);
      beard.closeSubpath();
      // The beard is painted after the mouth and would bury it. The hole, x 37.5 to 47.5 and y 53
      // to 58, keeps the mouth visible.
      QPainterPath mouthHole;
      mouthHole.addEllipse(QPointF(42.5, 55.5), 5, 2.5);
      p.drawPath(beard.subtracted(mouthHole));
      break;
    }
    case 5:
      p.setPen(Qt::NoPen);
      p.setBrush(colour::gold);
      p.drawRoundedRect(QRectF(23, 26, 39, 4.5), 2, 2);
      break;
    default: break;
  }
}

// Holds the hair that belongs behind the person, so it has to be painted before the body and head.
// The bob has no case here because drawFemaleFrontHair draws all of it.
void drawFemaleBackHair(QPainter& p, const FaceStyle& s) {
  p.setPen(QPen(s.hair.darker(140), 0.8));
  p.setBrush(s.hair);
  switch (s.hairStyle) {
    case 0: p.drawRoundedRect(QRectF(19, 18, 47, 60), 14, 14); break;
    case 2: {
      QPainterPath tail;
      tail.moveTo(58, 24);
      tail.cubicTo(78, 26, 76, 56, 68, 70);
      tail.cubicTo(70, 52, 66, 36, 56, 32);
      tail.closeSubpath();
      p.drawPath(tail);
      break;
    }
    case 3:
      p.drawEllipse(QPointF(24, 16), 8, 8);
      p.drawEllipse(QPointF(61, 16), 8, 8);
      break;
    case 4: {
      QPainterPath waves;
      waves.moveTo(22, 24);
      waves.cubicTo(10, 44, 22, 60, 14, 78);
      waves.lineTo(71, 78);
      waves.cubicTo(63, 60, 75, 44, 63, 24);
      waves.closeSubpath();
      p.drawPath(waves);
      break;
    }
    case 5: {
      // Five beads step down by 6 and drift slightly left. Each is 7.2 high, so they overlap into
      // a braid, and the shirt painted later covers the beads that reach it.
      for (int i = 0; i < 5; ++i) p.drawEllipse(QPointF(24 - i * 0.8, 56 + i * 6), 4.2, 3.6);
      break;
    }
    default: break;
  }
}

void drawFemaleFrontHair(QPainter& p, const FaceStyle& s) {
  p.setPen(QPen(s.hair.darker(140), 0.8));
  p.setBrush(s.hair);
  // Used only by the default branch, which serves long straight hair, waves and the side braid.
  // Those differ in their back hair alone.
  QPainterPath top = hairCap(44);
  QPainterPath fringe;
  switch (s.hairStyle) {
    case 1: {
      // A bob: full fringe, hair to the jaw.
      fringe.moveTo(21, 56);
      // One path traces the outer edge over the crown and then the inner edge back, leaving the
      // face open between x 25 and 60 at jaw level.
      fringe.cubicTo(15, 1, 70, 1, 64, 56);
      fringe.lineTo(60, 56);
      fringe.cubicTo(61, 38, 58, 32, 54, 31);
      fringe.cubicTo(44, 33, 34, 32, 30, 30);
      fringe.cubicTo(26, 34, 25, 44, 25, 56);
      fringe.closeSubpath();
      p.drawPath(fringe);
      return;
    }
    case 3:
    case 2:
      // Swept back: a cap with a side parting.
      fringe.moveTo(24, 36);
      fringe.cubicTo(26, 22, 46, 18, 58, 26);
      fringe.cubicTo(48, 24, 36, 26, 24, 36);
      fringe.closeSubpath();
      p.drawPath(hairCap(38).united(fringe));
      return;
    default:
      fringe.moveTo(22, 40);
      fringe.cubicTo(26, 24, 40, 22, 50, 24);
      fringe.cubicTo(44, 30, 34, 30, 22, 40);
      fringe.closeSubpath();
      p.drawPath(top.united(fringe));
      return;
  }
}

void drawFemaleAccessory(QPainter& p, const FaceStyle& s) {
  switch (s.accessory) {
    case 1:
      p.setPen(Qt::NoPen);
      p.setBrush(colour::gold);
      p.drawEllipse(QPointF(22.5, 53), 1.8, 1.8);
      p.drawEllipse(QPointF(62.5, 53), 1.8, 1.8);
      break;
    case 2:
      p.setPen(QPen(colour::red, 2.6, Qt::SolidLine, Qt::RoundCap));
      p.setBrush(Qt::NoBrush);
      // The arc runs from 20 to 160 degrees, the top of the ellipse only, so the band stops before
      // the sides of the face.
      p.drawArc(QRectF(23, 14, 39, 30), 20 * 16, 140 * 16);
      break;
    case 3: {
      p.setPen(QPen(colour::redDark, 0.8));
      p.setBrush(QColor(0xe8, 0x4a, 0x7a));
      QPainterPath bow;
      // Both triangles meet at (56, 20), and the knot is drawn last to cover the joint.
      bow.moveTo(56, 20);
      bow.lineTo(48, 14);
      bow.lineTo(48, 26);
      bow.closeSubpath();
      bow.moveTo(56, 20);
      bow.lineTo(64, 14);
      bow.lineTo(64, 26);
      bow.closeSubpath();
      p.drawPath(bow);
      p.drawEllipse(QPointF(56, 20), 2.2, 2.2);
      break;
    }
    case 4:
      p.setPen(QPen(QColor(0x7a, 0x2a, 0x4a), 1.1));
      p.setBrush(QColor(255, 255, 255, 40));
      p.drawEllipse(QRectF(29.5, 37.5, 11, 9));
      p.drawEllipse(QRectF(44.5, 37.5, 11, 9));
      p.drawLine(QPointF(40.5, 41.5), QPointF(44.5, 41.5));
      break;
    case 5:
      p.setPen(Qt::NoPen);
      for (int i = 0; i < 5; ++i) {
        // Save and restore give each petal a fresh transform, turned 0, 72, 144, 216 and 288
        // degrees about (27, 24). Without them the shifts and turns would add up, and the flower's
        // centre below, given in picture coordinates, would land elsewhere.
        p.save();
        p.translate(27, 24);
        p.rotate(i * 72);
        p.setBrush(QColor(0xf6, 0xf0, 0xff));
        p.drawEllipse(QPointF(0, -3.6), 2.4, 3.2);
        p.restore();
      }
      p.setBrush(colour::gold);
      p.drawEllipse(QPointF(27, 24), 1.8, 1.8);
      break;
    default: break;
  }
}

// The call order is the layering: each step paints over the previous ones, so back hair comes
// first and accessories last. All coordinates assume an 85 x 90 image; nothing here scales to img.
void drawFace(QImage& img, const FaceStyle& s, bool female) {
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  drawBackground(p, s.background);
  if (female) drawFemaleBackHair(p, s);
  drawBody(p, s, female);
  drawHead(p, s);
  drawFeatures(p, s, female);
  if (female) {
    drawFemaleFrontHair(p, s);
    drawFemaleAccessory(p, s);
  } else {
    drawMaleHair(p, s);
    drawMaleAccessory(p, s);
  }
}

}  // namespace

void addFacePictures(Catalogue& out) {
  // Ids follow row order, so row 0 is 191 and row 9 is 200. Reordering a table gives existing ids
  // different faces, and the loop bound has to match the table size.
  for (int i = 0; i < 10; ++i) {
    out.push_back({QStringLiteral("GIF"), QString::number(191 + i), QSize(85, 90), false,
                   [i](QImage& img) { drawFace(img, kMale[i], false); }});
  }
  for (int i = 0; i < 10; ++i) {
    // The same scheme for the women, 401 to 410. The true flag must accompany kFemale, since it
    // selects the functions that interpret its style numbers.
    out.push_back({QStringLiteral("GIF"), QString::number(401 + i), QSize(85, 90), false,
                   [i](QImage& img) { drawFace(img, kFemale[i], true); }});
  }
}

}  // namespace picgen
