// The window system on Qt widgets: one frameless top-level window per form,
// the message-box dialog and the repaint before a blocking sleep.
#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/controls.h"
#include "platform/event_loop.h"
#include "platform/msgbox.h"
#include "platform/qt/qt_form_window.h"
#include "platform/qt/qt_model_painter.h"
#include "platform/qt/qt_parts.h"
#include "platform/qt/qt_platform.h"

namespace plat::qtb {

namespace {

// Answers the platform layer's window, metric and message-box requests with Qt widgets, and paints
// forms into PNG files from the same form windows. InstallQtWindows hands the platform layer one
// static window system, the message-box handler and the repaint hook. The measuring methods build
// real Qt objects to get their numbers, so without a QApplication they fall back to the base
// class. Rendering brings a form's window up to date with its model before taking the picture.
class QtWindowSystem : public plat::WindowSystem {
 public:
  std::unique_ptr<plat::FormView> CreateView(plat::Form& form) override {
    if (!qApp) return nullptr;
    return MakeFormView(form);
  }
  int ScreenWidthPx() override {
    // Without a screen, the size reported is 1024 by 768.
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().width() : 1024;
  }
  int ScreenHeightPx() override {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().height() : 768;
  }
  void RepaintNow() override { RepaintVisibleWindowsNow(); }
  // Measured on a list widget made as the renderer makes them.
  double ListLineHeightPx(const plat::Font& font) override {
    if (!qApp) return plat::WindowSystem::ListLineHeightPx(font);
    std::unique_ptr<QListWidget> probe(NewListWidget(nullptr));
    probe->setFont(QFontOf(font));
    probe->addItem(QStringLiteral("正gy"));
    // The hint covers the row alone; the frame is added for both the top and the bottom edge.
    return probe->sizeHintForRow(0) + 2 * probe->frameWidth();
  }
  // Measured as the renderer draws a caption (line feeds break lines).
  Size TextSizePx(const plat::Font& font, const std::string& text) override {
    if (!qApp) return plat::WindowSystem::TextSizePx(font, text);
    QString s = QString::fromStdString(text);
    // Pairs go first: replacing lone returns first would turn "a\r\nb" into two line breaks.
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QFontMetricsF metrics(QFontOf(font));
    // The huge rectangle only anchors the text at its top left, so no width limit affects the
    // result.
    const QRectF box = metrics.boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignLeft | Qt::AlignTop, s);
    // Rounded up so that a width of 40.2 gives 41 and nothing is cut; empty text still gets one
    // line's height.
    return {std::ceil(box.width()), std::ceil(std::max(box.height(), metrics.height()))};
  }
};

int ShowMessageBox(const plat::MsgBoxRecord& r) {
  FinishSideSetUp();  // a box made before any window
  QMessageBox box;
  box.setWindowTitle(QString::fromStdString(r.caption));
  // The text may come from the server: never interpreted as markup.
  box.setTextFormat(Qt::PlainText);
  box.setText(QString::fromStdString(r.text));
  // The answer when the box closes with no button clicked.
  int fallback = plat::kIdOk;
  switch (r.buttons) {
    case plat::kMbOkCancel:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      box.setDefaultButton(QMessageBox::Ok);
      box.setEscapeButton(QMessageBox::Cancel);
      fallback = plat::kIdCancel;
      break;
    case plat::kMbYesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      // With no escape button set, Qt takes the only button of the No role, so Esc answers No.
      box.setDefaultButton(QMessageBox::Yes);
      fallback = plat::kIdNo;
      break;
    default:
      box.setStandardButtons(QMessageBox::Ok);
      box.setDefaultButton(QMessageBox::Ok);
      box.setEscapeButton(QMessageBox::Ok);
      break;
  }
  box.exec();
  switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Ok: return plat::kIdOk;
    case QMessageBox::Cancel: return plat::kIdCancel;
    case QMessageBox::Yes: return plat::kIdYes;
    case QMessageBox::No: return plat::kIdNo;
    default: return fallback;
  }
}

// The forms name Windows faces; show them with an installed CJK font.
void SubstituteDesignFonts() {
  const QStringList cjk = {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                           QStringLiteral("Noto Serif CJK SC")};
  // Qt consults substitutes only for a face that is not installed, and tries them in list order.
  for (const char* face : {"SimSun", "NSimSun", "SimHei", "宋体", "新宋体", "黑体"})
    QFont::insertSubstitutions(QString::fromUtf8(face), cjk);
}

}  // namespace

void InstallQtWindows() {
  static QtWindowSystem system;
  SubstituteDesignFonts();
  plat::InstallWindowSystem(&system);
  plat::InstallMsgBoxHandler(ShowMessageBox);
  plat::SetRepaintHook([] { RepaintVisibleWindowsNow(); });
}

namespace {

QImage Grab(plat::Form& form) {
  FormWindow* window = FormWindow::Find(form);
  std::unique_ptr<FormWindow> temporary;
  if (!window) {
    // Never shown: paint it in a window of its own that is not put on screen.
    temporary = std::make_unique<FormWindow>(&form, false);
    window = temporary.get();
    window->ApplyState();
  }
  // An existing window may lag behind its model, so it is synced before the grab too.
  window->Sync();
  return window->grab().toImage();
}

}  // namespace

bool RenderFormToPng(plat::Form& form, const char* path) { return RenderFormsToPng(form, {}, path); }

// Later entries of over cover earlier ones. The picture keeps the size of form, so whatever
// reaches past its edges is cropped.
bool RenderFormsToPng(plat::Form& form, const std::vector<plat::Form*>& over, const char* path) {
  if (!path || !*path || !qApp) return false;
  QImage image = Grab(form);
  if (image.isNull()) return false;
  constexpr double kTwipsPerPixel = 15;
  QPainter painter(&image);
  for (plat::Form* top : over) {
    if (!top || !top->Visible()) continue;
    // Opacity runs from 0 to 255: 51 paints at 0.2.
    painter.setOpacity(top->Opacity() / 255.0);
    // Positions are in twips relative to the base form: Left 1500 over a base at 1200 lands at x =
    // 20.
    painter.drawImage(QPointF((top->Left() - form.Left()) / kTwipsPerPixel, (top->Top() - form.Top()) / kTwipsPerPixel),
                      Grab(*top));
  }
  painter.end();
  return image.save(QFile::decodeName(path), "PNG");
}

}  // namespace plat::qtb
