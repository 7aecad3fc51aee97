/*
 * Turns model values into Qt ones and paints from them with a painter the caller owns.
 * PaintWindowless converts each control's units to pixels through ControlRectPx, skips what the
 * dirty area misses and passes images and labels to the two local helpers; faces, borders and web
 * views are separate calls. Nothing is kept between calls, but a pen, font or render hint set here
 * stays on the painter afterwards.
 */
#include "platform/qt/qt_model_painter.h"

#include <qdrawutil.h>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QString>
#include <QUrl>
#include <cmath>

#include "platform/qt/qt_parts.h"

namespace plat::qtb {

namespace {

void PaintImage(QPainter& p, const plat::Image& im, const QRectF& r) {
  const QImage* img = ImageOf(im.Picture().get());
  if (!img || img->isNull()) return;
  if (im.Stretch()) {
    // Smoothing is for real scaling only; the tolerance absorbs the rounding error of dividing
    // units into pixels, so a same-size picture is copied unfiltered.
    const bool scaled = std::abs(r.width() - img->width()) > 1e-6 || std::abs(r.height() - img->height()) > 1e-6;
    p.setRenderHint(QPainter::SmoothPixmapTransform, scaled);
    DrawImageHere(p, r, *img, QRectF(img->rect()));
    return;
  }
  // Natural size; a control made smaller than its picture shows the top-left part.
  const double w = std::min<double>(img->width(), r.width());
  const double h = std::min<double>(img->height(), r.height());
  if (w <= 0 || h <= 0) return;
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  // Source and target have the same size, so nothing scales: a 40x30 picture in a 25x50 control
  // shows its left 25x30 pixels.
  DrawImageHere(p, QRectF(r.topLeft(), QSizeF(w, h)), *img, QRectF(0, 0, w, h));
}

void PaintLabel(QPainter& p, const plat::Label& l, const QRectF& r) {
  if (l.Opaque()) p.fillRect(r, QColorOf(l.BackColor()));
  if (l.Caption().empty()) return;
  QString text = QString::fromStdString(l.Caption());
  // The pair goes first: replacing the single \r before it would turn each \r\n into two line
  // breaks.
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  int flags = Qt::TextWordWrap | Qt::AlignTop;
  switch (l.Alignment()) {
    case 1: flags |= Qt::AlignRight; break;
    case 2: flags |= Qt::AlignHCenter; break;
    default: flags |= Qt::AlignLeft; break;
  }
  p.setFont(QFontOf(l.Font()));
  if (!l.Enabled()) {
    // The engraved grey of a disabled caption.
    p.setPen(QColor(255, 255, 255));
    // The white copy, one pixel right and down, must come first so that the grey text lies over
    // it.
    p.drawText(r.translated(1, 1), flags, text);
    p.setPen(QColor(128, 128, 128));
  } else {
    p.setPen(QColorOf(l.ForeColor()));
  }
  p.drawText(r, flags, text);  // clipped to the label's rectangle
}

}  // namespace

QColor QColorOf(plat::Color c) { return QColor(c.r, c.g, c.b); }

QFont QFontOf(const plat::Font& f) {
  QFont q(QString::fromStdString(f.face));
  // Without a positive size the font keeps Qt's default one.
  if (f.points > 0) q.setPointSizeF(f.points);
  q.setBold(f.bold);
  q.setItalic(f.italic);
  q.setUnderline(f.underline);
  return q;
}

QRectF ControlRectPx(const plat::Control& c, QPointF origin, double u) {
  // A scale of zero or less counts as 1, so the division is defined; with u = 15, a Left of 300
  // lies 20 pixels from the origin.
  if (u <= 0) u = 1;
  return QRectF(origin.x() + c.Left() / u, origin.y() + c.Top() / u, c.Width() / u, c.Height() / u);
}

QPointF ControlTopLeftPx(const plat::Form& form, const plat::Control& c) {
  double ox = 0, oy = 0;
  form.ControlOriginPx(c, ox, oy);
  // A control without a parent is measured as if its units were pixels.
  const double u = c.Parent() ? c.Parent()->UnitsPerPixel() : 1.0;
  return QPointF(ox + c.Left() / u, oy + c.Top() / u);
}

void PaintContainerFace(QPainter& p, plat::Color back, const plat::PictureRef& picture, const QRectF& area,
                        QPointF origin) {
  // The colour goes down first, to show through transparent parts and beyond the picture's edges;
  // a null picture leaves the colour alone.
  p.fillRect(area, QColorOf(back));
  DrawPicture(p, origin, picture.get());
}

void PaintWindowless(QPainter& p, const plat::Container& c, QPointF origin, const QRectF& dirty) {
  const double u = c.UnitsPerPixel();
  // The z-list is back to front; windowed controls are widgets of their own.
  for (const plat::Control* ctl : c.ZList()) {
    if (ctl->IsWindowed() || !ctl->Visible()) continue;
    const QRectF r = ControlRectPx(*ctl, origin, u);
    // Rectangles that merely touch do not intersect, nor does one without width or height.
    if (!r.intersects(dirty)) continue;
    if (ctl->Kind() == plat::ControlKind::Image)
      PaintImage(p, static_cast<const plat::Image&>(*ctl), r);
    else if (ctl->Kind() == plat::ControlKind::Label)
      PaintLabel(p, static_cast<const plat::Label&>(*ctl), r);
  }
}

void PaintPictureBoxBorder(QPainter& p, const QRectF& area, const QPalette& palette) {
  qDrawWinPanel(&p, area.toAlignedRect(), palette, true);
}

void PaintWebView(QPainter& p, const plat::WebView& w, const QRectF& area) {
  p.fillRect(area, QColor(255, 255, 255));
  p.setPen(QColor(160, 160, 160));
  // The outline is drawn one pixel past the rectangle's width and height, hence the -1 to keep it
  // inside the area.
  p.drawRect(area.adjusted(0, 0, -1, -1));
  // Only the host, as plain text: nothing of the page is fetched or run.
  const QString host = QUrl(QString::fromStdString(w.LocationURL())).host();
  // An address without a host leaves the bare panel.
  if (host.isEmpty()) return;
  QFont f = p.font();
  f.setPointSizeF(8);
  p.setFont(f);
  p.setPen(QColor(96, 96, 96));
  // A 100-pixel-wide area leaves 94 for the host; a longer name ends in an ellipsis.
  const QRectF text = area.adjusted(3, 2, -3, -2);
  p.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
             p.fontMetrics().elidedText(host, Qt::ElideRight, static_cast<int>(text.width())));
}

}  // namespace plat::qtb
