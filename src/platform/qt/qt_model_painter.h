// Painting the control model with QPainter: the windowless controls of a
// container (images, labels) and the faces of picture boxes and web views.
// Windowed controls are child widgets of their container's widget, so they
// always lie above the windowless ones.
#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>

#include "platform/controls.h"

class QPainter;
class QPalette;

namespace plat::qtb {

QColor QColorOf(plat::Color c);
QFont QFontOf(const plat::Font& f);

// A control's rectangle in pixels, for a container whose origin lies at `origin`.
QRectF ControlRectPx(const plat::Control& c, QPointF origin, double unitsPerPixel);
// The top-left corner of a control in form pixels.
QPointF ControlTopLeftPx(const plat::Form& form, const plat::Control& c);

// A container's own face: back colour over `area`, its picture at `origin`.
void PaintContainerFace(QPainter& p, plat::Color back, const plat::PictureRef& picture, const QRectF& area,
                        QPointF origin);
// The visible windowless controls of `c`, back to front, that meet `dirty`.
void PaintWindowless(QPainter& p, const plat::Container& c, QPointF origin, const QRectF& dirty);
// The sunken border of a picture box drawn over its face.
void PaintPictureBoxBorder(QPainter& p, const QRectF& area, const QPalette& palette);
// A web view is a plain panel: it shows the host of its address and nothing else.
void PaintWebView(QPainter& p, const plat::WebView& w, const QRectF& area);

}  // namespace plat::qtb
