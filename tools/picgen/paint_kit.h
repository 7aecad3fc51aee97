// Shared painting helpers of the picture generator: the palette, the CJK font,
// text fitted into a box, gold buttons, panels and a deterministic felt grain.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <cstdint>

namespace picgen {

// One look for every picture: green felt, ivory tiles with a green back, gold buttons.
namespace colour {
inline const QColor felt{0x1f, 0x6b, 0x3c};
inline const QColor feltDark{0x12, 0x45, 0x26};
inline const QColor feltLight{0x2d, 0x86, 0x4d};
inline const QColor ivory{0xf7, 0xf0, 0xdc};
inline const QColor ivoryShade{0xdc, 0xcf, 0xaa};
inline const QColor ivoryEdge{0xc9, 0xb9, 0x8c};
inline const QColor back{0x2f, 0x8f, 0x58};
inline const QColor backDark{0x1b, 0x62, 0x3a};
inline const QColor backLight{0x4f, 0xb0, 0x78};
inline const QColor gold{0xd9, 0xae, 0x45};
inline const QColor goldLight{0xf8, 0xe0, 0x8e};
inline const QColor goldDark{0x8c, 0x65, 0x18};
inline const QColor brown{0x4a, 0x2a, 0x08};
inline const QColor ink{0x1b, 0x2b, 0x52};
inline const QColor red{0xc4, 0x22, 0x2b};
inline const QColor redDark{0x7a, 0x10, 0x16};
inline const QColor green{0x16, 0x7a, 0x3a};
inline const QColor blue{0x1f, 0x4f, 0xa8};
inline const QColor outline{0x3a, 0x2e, 0x18};
}  // namespace colour

// The font family used for all captions: the installed CJK font when present,
// otherwise any family that covers Simplified Chinese, otherwise the default.
QString cjkFamily();

// A text path scaled uniformly so that it fits `box` and centred in it. The
// vertical extent is that of a full CJK glyph, so thin glyphs such as "一" keep
// their natural weight and place instead of being blown up.
QPainterPath fittedText(const QString& text, const QRectF& box);

// Fills fitted text; `weight` thickens the strokes (in pixels), `outlineWidth`
// draws an outline of `outlineColour` around the glyphs first.
void drawText(QPainter& p, const QRectF& box, const QString& text, const QColor& fill, qreal weight = 0,
              const QColor& outlineColour = Qt::transparent, qreal outlineWidth = 0);

// A rounded gold button face (normal or hover) with a caption.
void drawGoldButton(QPainter& p, const QRectF& r, const QString& caption, bool hover);

// A framed dark green panel, used for side-window backgrounds and strips.
void drawPanel(QPainter& p, const QRectF& r, qreal radius);

// A deterministic hash of two coordinates and a seed, for grain and patterns.
std::uint32_t hash3(std::uint32_t x, std::uint32_t y, std::uint32_t seed);

// Adds a fine felt grain of the given strength (0..255) to every pixel.
void addGrain(QImage& img, int strength, std::uint32_t seed);

// A rounded rectangle path.
QPainterPath roundedRect(const QRectF& r, qreal radius);

// Linear gradient helper from top to bottom of `r`.
QLinearGradient verticalGradient(const QRectF& r, const QColor& top, const QColor& bottom);

}  // namespace picgen
