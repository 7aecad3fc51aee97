#include "platform/qt/qt_form_window.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolTip>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "platform/event_loop.h"
#include "platform/qt/qt_input_codes.h"
#include "platform/qt/qt_model_painter.h"
#include "platform/qt/qt_parts.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_windows.h"
#include "platform/web_engine.h"

namespace plat::qtb {

namespace {

using plat::kTwipsPerPixel;

// Counts nested Dispatch calls. While it is above zero a widget's own signal or event may still be
// on the stack, so widgets are released with deleteLater instead of delete.
int g_dispatchDepth = 0;

// Function-local, so the list exists before the first window registers. It holds attached windows
// only and does not own them; Detach and the destructor both take a window out.
std::vector<FormWindow*>& Registry() {
  static std::vector<FormWindow*> windows;
  return windows;
}

// Qt hands out the number of the custom event once; later calls return the same one, which lets
// event() recognise what RequestSync posted.
QEvent::Type SyncEventType() {
  static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

// Geometry comes from game data: keep it inside what int pixels can hold.
int ToPx(double v) {
  // NaN and infinity become 0: clamp would let NaN through, and lround has no usable result for
  // it.
  if (!std::isfinite(v)) return 0;
  return static_cast<int>(std::lround(std::clamp(v, -1.0e6, 1.0e6)));
}

// Each line of a list box is one line of text as tall as its font's line.
// Qt's own delegate shapes every line's text to measure it, at every layout
// of the list (a line added to a long chat log lays them all out again), to
// find that same height and a width that the list cuts at its edge anyway.
// This one asks the font once; a line's text is shaped when it is painted.
class ListLineDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    const QFontMetricsF fm(option.font);
    return QSize(0, static_cast<int>(std::ceil(fm.ascent() + fm.descent())));
  }
};

// Rounds the edges rather than the size, so neighbours that share an edge also share it in pixels:
// left 10.4 and width 10.4 run from 10 to 21, a width of 11, where rounding the width alone would
// give 10.
QRect Snap(const QRectF& r) {
  const int x0 = ToPx(r.left()), y0 = ToPx(r.top());
  const int x1 = ToPx(r.right()), y1 = ToPx(r.bottom());
  return QRect(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

// Minimized is tested first, since Qt can report a window as minimized and maximized at once. Full
// screen has no state of its own here and counts as maximized.
int ModelStateOf(Qt::WindowStates s) {
  if (s.testFlag(Qt::WindowMinimized)) return plat::kWindowMinimized;
  if (s.testFlag(Qt::WindowMaximized) || s.testFlag(Qt::WindowFullScreen)) return plat::kWindowMaximized;
  return plat::kWindowNormal;
}

// The two kinds shown by native Qt widgets. Every other windowed kind gets a SurfaceWidget, which
// paints from the model.
bool IsEditor(plat::ControlKind k) { return k == plat::ControlKind::TextBox || k == plat::ControlKind::ListBox; }

// Tooltip texts come from the game (player names ...): always plain text.
void ShowToolTip(const plat::Control* c, QPoint global, QWidget* w, const QRect& area) {
  if (!c || c->ToolTipText().empty()) {
    QToolTip::hideText();
    return;
  }
  // QToolTip guesses rich text from the content; the conversion escapes angle brackets so that
  // they show as typed.
  QToolTip::showText(global, Qt::convertFromPlainText(QString::fromStdString(c->ToolTipText())), w, area);
}

// Font and palette are compared before they are set, because setting either makes Qt update the
// widget.
void ApplyLook(QWidget* w, const plat::Font& font, plat::Color fore, plat::Color back) {
  const QFont f = QFontOf(font);
  if (w->font() != f) w->setFont(f);
  QPalette pal = w->palette();
  pal.setColor(QPalette::Base, QColorOf(back));
  pal.setColor(QPalette::Text, QColorOf(fore));
  pal.setColor(QPalette::Disabled, QPalette::Text, QColor(128, 128, 128));
  if (pal != w->palette()) w->setPalette(pal);
}

class QtFormView : public plat::FormView {
 public:
  explicit QtFormView(plat::Form& form) : window_(new FormWindow(&form, true)) { window_->ApplyState(); }
  ~QtFormView() override {
    window_->Detach();
    // The form may go from inside one of its window's own events.
    if (Dispatching())
      window_->deleteLater();
    else
      delete window_;
  }
  void Invalidate(double left, double top, double width, double height) override {
    window_->InvalidatePx(QRectF(left, top, width, height));
  }
  void StateChanged() override { window_->ApplyState(); }
  void Focus(plat::Control* control) override { window_->FocusControl(control); }
  void BeginUserMove() override { window_->BeginUserMove(); }
  void Raise() override {
    window_->raise();
    window_->activateWindow();
  }
  // Only an X server's window id means anything to another program.
  int64_t NativeId() override {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return 0;
    return static_cast<int64_t>(window_->winId());
  }
  void AfterFirstPaint(std::function<void()> fn) override { window_->AfterFirstPaint(std::move(fn)); }

 private:
  FormWindow* window_;
};

}  // namespace

// Entry point for input on its way to the model. The destructor of Depth lowers the count, so it
// also comes back down when a test's ending handler unwinds by throwing through RunHandler.
void Dispatch(const std::function<void()>& call) {
  struct Depth {
    Depth() { ++g_dispatchDepth; }
    ~Depth() { --g_dispatchDepth; }
  } depth;
  plat::RunHandler(call);
}

bool Dispatching() { return g_dispatchDepth > 0; }

QListWidget* NewListWidget(QWidget* parent) {
  auto* lw = new QListWidget(parent);
  lw->setItemDelegate(new ListLineDelegate(lw));
  lw->setSelectionMode(QAbstractItemView::SingleSelection);
  // Focused by a click only: a list that takes the focus when its window
  // is shown makes its first line the current one, which selects it.
  lw->setFocusPolicy(Qt::ClickFocus);
  // A list box cuts long lines at its edge; it scrolls only up and down.
  lw->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  lw->setTextElideMode(Qt::ElideNone);
  return lw;
}

// ------------------------------------------------------------ SurfaceWidget

SurfaceWidget::SurfaceWidget(FormWindow* owner, plat::Control* control, QWidget* parent)
    : QWidget(parent, parent ? Qt::WindowFlags() : (Qt::Window | Qt::FramelessWindowHint)),
      owner_(owner),
      control_(control) {
  // With this attribute Qt does not clear the background first, which avoids flicker but leaves
  // covering the area to PaintArea.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  // Clicking a surface leaves the keyboard focus where it is; MatchFocus moves it to and from the
  // editors.
  setFocusPolicy(Qt::NoFocus);
}

// Beyond this many pieces a repaint region is painted as its bounding rectangle.
constexpr int kMaxPaintAreas = 16;

void SurfaceWidget::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  // Area by area, each clipped to itself: a change at two far places (a tile
  // moved across the table) repaints those two places, not all that lies
  // between them. A region of very many pieces is painted as one.
  const QRegion& region = e->region();
  if (region.rectCount() > kMaxPaintAreas) {
    PaintArea(p, QRectF(region.boundingRect()));
    return;
  }
  for (const QRect& r : region) {
    p.setClipRect(r);
    PaintArea(p, QRectF(r));
  }
}

void SurfaceWidget::PaintArea(QPainter& p, const QRectF& dirty) {
  const plat::Form* form = owner_->ModelForm();
  // A detached window can still be asked to paint before it is deleted.
  if (!form) {
    p.fillRect(dirty, Qt::black);
    return;
  }
  // No control means this is the FormWindow itself, which paints the form's face and the
  // windowless controls lying directly on it.
  if (!control_) {
    PaintContainerFace(p, form->BackColor(), form->Picture(), dirty, QPointF(0, 0));
    PaintWindowless(p, *form, QPointF(0, 0), dirty);
    return;
  }
  // Where the control's own origin lies in this widget (its geometry is rounded).
  const QPointF origin = ControlTopLeftPx(*form, *control_) - QPointF(mapTo(owner_, QPoint(0, 0)));
  if (control_->Kind() == plat::ControlKind::PictureBox) {
    const auto& pb = static_cast<const plat::PictureBox&>(*control_);
    PaintContainerFace(p, pb.BackColor(), pb.Picture(), dirty, origin);
    PaintWindowless(p, pb, origin, dirty);
    if (pb.BorderStyle()) PaintPictureBoxBorder(p, QRectF(rect()), palette());
  } else if (control_->Kind() == plat::ControlKind::WebView) {
    PaintWebView(p, static_cast<const plat::WebView&>(*control_), QRectF(rect()));
  }
}

void SurfaceWidget::mousePressEvent(QMouseEvent* e) { owner_->Mouse(plat::Form::MouseEvent::Down, e, this); }
void SurfaceWidget::mouseReleaseEvent(QMouseEvent* e) { owner_->Mouse(plat::Form::MouseEvent::Up, e, this); }
void SurfaceWidget::mouseMoveEvent(QMouseEvent* e) { owner_->Mouse(plat::Form::MouseEvent::Move, e, this); }
void SurfaceWidget::mouseDoubleClickEvent(QMouseEvent* e) {
  owner_->Mouse(plat::Form::MouseEvent::DoubleClick, e, this);
}

bool SurfaceWidget::event(QEvent* e) {
  // Windowless controls have no widget that Qt could ask for a tooltip, so the owner finds the
  // control under the pointer instead.
  if (e->type() == QEvent::ToolTip) {
    owner_->ToolTip(static_cast<QHelpEvent*>(e), this);
    return true;
  }
  return QWidget::event(e);
}

void SurfaceWidget::UpdateCursor(const plat::Control* hit) {
  const plat::Form* form = owner_->ModelForm();
  if (!form) return;
  int pointer = hit ? hit->MousePointer() : plat::kPointerDefault;
  // Windowless controls have no pointer of their own: they show their container's.
  if (hit && pointer == plat::kPointerDefault && !hit->IsWindowed()) {
    if (auto* pb = dynamic_cast<const plat::PictureBox*>(hit->Parent())) pointer = pb->MousePointer();
  }
  const plat::Picture* icon = pointer == plat::kPointerCustom ? form->MouseIcon().get() : nullptr;
  // This runs as the mouse moves, so setCursor is kept for real changes. The icon is compared too,
  // because a new MouseIcon can come with an unchanged pointer number.
  if (pointer == cursorPointer_ && icon == cursorIcon_) return;
  cursorPointer_ = pointer;
  cursorIcon_ = icon;
  setCursor(owner_->CursorFor(pointer));
}

// --------------------------------------------------------------- FormWindow

FormWindow::FormWindow(plat::Form* form, bool attached)
    : SurfaceWidget(this, nullptr, nullptr),
      form_(form),
      attached_(attached),
      flags_(Qt::Window | Qt::FramelessWindowHint) {
  // The editors and lists start with the controls' own default font: a line
  // editor lays out its text as it is made, and with Qt's font it would load
  // that font only to load the control's own at once after.
  setFont(QFontOf(plat::Font{}));
  if (attached_) Registry().push_back(this);
}

void FormWindow::AfterFirstPaint(std::function<void()> fn) {
  afterFirstPaint_.push_back(std::move(fn));
  if (painted_) RunAfterFirstPaint();
}

void FormWindow::paintEvent(QPaintEvent* e) {
  SurfaceWidget::paintEvent(e);
  if (painted_ || !attached_) return;
  painted_ = true;
  RunAfterFirstPaint();
}

// From the event loop, once this paint is on the screen.
void FormWindow::RunAfterFirstPaint() {
  if (afterFirstPaint_.empty()) return;
  QTimer::singleShot(0, this, [this] {
    auto calls = std::move(afterFirstPaint_);
    afterFirstPaint_.clear();
    for (const auto& call : calls)
      if (form_) Dispatch(call);
  });
}

FormWindow::~FormWindow() {
  auto& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

FormWindow* FormWindow::Find(const plat::Form& form) {
  for (FormWindow* w : Registry())
    if (w->form_ == &form) return w;
  return nullptr;
}

std::vector<FormWindow*> FormWindow::All() { return Registry(); }

// Cuts the tie to the model before the form goes. With form_ null and controlOf_ empty, Live fails
// and late signals, events and paints find no model to touch.
void FormWindow::Detach() {
  auto& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
  form_ = nullptr;
  // The widgets go with the window; nothing reaches the model any more.
  controlOf_.clear();
  windowed_.clear();
  hide();
}

// Converts the form's twips to pixels. Width and height are at least 1, so a form of no size still
// yields a valid window rectangle.
QRect FormWindow::ModelGeometry() const {
  const plat::Form& f = *form_;
  return QRect(ToPx(f.Left() / kTwipsPerPixel), ToPx(f.Top() / kTwipsPerPixel),
               std::max(1, ToPx(f.Width() / kTwipsPerPixel)), std::max(1, ToPx(f.Height() / kTwipsPerPixel)));
}

void FormWindow::ApplyState() {
  if (!form_ || applying_) return;
  QScopedValueRollback<bool> guard(applying_, true);
  const plat::Form& f = *form_;

  // An owned window is a tool window of its owner: transient for it on the
  // desktop, which keeps it above the owner, minimises and restores it with
  // the owner and gives it no task-bar entry.
  Qt::WindowFlags flags = (f.Owner() ? Qt::Tool : Qt::Window) | Qt::FramelessWindowHint;
  if (f.StayOnTop()) flags |= Qt::WindowStaysOnTopHint;
  if (flags != flags_) {
    flags_ = flags;
    setWindowFlags(flags);  // hides the window; it is shown again below
  }
  const QString title = QString::fromStdString(f.Caption());
  if (windowTitle() != title) setWindowTitle(title);
  if (f.Opacity() != opacity_) {
    opacity_ = f.Opacity();
    setWindowOpacity(opacity_ / 255.0);
  }
  if (f.ShapeMask() != mask_) {
    mask_ = f.ShapeMask();
    if (mask_.empty()) {
      clearMask();
    } else {
      QRegion region;
      for (const auto& r : mask_)
        if (r.w > 0 && r.h > 0) region += QRect(r.x, r.y, r.w, r.h);
      setMask(region);
    }
  }

  const QRect g = ModelGeometry();
  if (!attached_) {
    resize(g.size());
    return;
  }
  const bool normal = f.WindowState() == plat::kWindowNormal;
  if (normal && !isMinimized() && !isMaximized() && geometry() != g) setGeometry(g);
  if (!f.Visible()) {
    if (isVisible()) hide();
    return;
  }
  Sync();
  FollowOwner();
  ShowInState(f.WindowState());
  WatchWindowHandle();
}

// The desktop learns the owner when the window is shown.
void FormWindow::FollowOwner() {
  const plat::Form* owner = form_->Owner();
  FormWindow* ow = owner ? Find(*owner) : nullptr;
  QWindow* parent = ow ? ow->windowHandle() : nullptr;
  if (!parent) return;
  winId();  // makes the native window, which carries the owner
  QWindow* h = windowHandle();
  if (h && h->transientParent() != parent) h->setTransientParent(parent);
}

bool FormWindow::OwnerMinimised() const {
  const plat::Form* owner = form_ ? form_->Owner() : nullptr;
  return owner && owner->WindowState() == plat::kWindowMinimized;
}

void FormWindow::ShowInState(int state) {
  const QRect g = ModelGeometry();
  const int now = ModelStateOf(windowState());
  // Minimised by the desktop with its owner, an owned window comes back with it.
  if (isVisible() && now == plat::kWindowMinimized && state == plat::kWindowNormal && OwnerMinimised()) return;
  if (state != now) stateRequests_.emplace_back(state, std::chrono::steady_clock::now());
  switch (state) {
    case plat::kWindowMinimized:
      if (!isVisible() || now != state) showMinimized();
      break;
    case plat::kWindowMaximized:
      if (!isVisible() || now != state) showMaximized();
      break;
    default:
      if (!isVisible() || now != state) {
        showNormal();
        if (geometry() != g) setGeometry(g);
      }
      break;
  }
}

// The filter sits on the QWindow itself, because NoteStateReport must see a state event before the
// widget's changeEvent does. A handle already watched is left alone.
void FormWindow::WatchWindowHandle() {
  QWindow* h = windowHandle();
  if (!h || h == watchedHandle_) return;
  watchedHandle_ = h;
  h->installEventFilter(this);
}

// Every state report of the desktop passes here before the widget hears of it.
void FormWindow::NoteStateReport(int state) {
  // Reports are matched against our own requests, oldest first. If minimized and then normal were
  // requested, the reports minimized and normal each match the front and count as echoes. A report
  // that differs from the front empties the queue, and so do two seconds without an answer,
  // request by request; otherwise an old request could later swallow a change made by the user.
  const auto now = std::chrono::steady_clock::now();
  while (!stateRequests_.empty() && now - stateRequests_.front().second > std::chrono::seconds(2))
    stateRequests_.pop_front();
  stateEcho_ = !stateRequests_.empty() && stateRequests_.front().first == state;
  if (stateEcho_)
    stateRequests_.pop_front();
  else
    stateRequests_.clear();  // the desktop went its own way
}

void FormWindow::InvalidatePx(const QRectF& r) {
  if (!form_) return;
  // Snap rounds a left edge of 10.6 to 11 although pixel 10 is partly covered; the extra pixel on
  // each side takes it in.
  const QRect area = Snap(r).adjusted(-1, -1, 1, 1);
  if (!area.isEmpty()) {
    // Qt repaints a widget's own area only: each surface over the area is told.
    update(area);
    for (const auto& [control, rec] : windowed_) {
      QWidget* w = rec->widget;
      // Editors draw themselves from their own contents, so only surfaces are told.
      if (!w || IsEditor(rec->kind) || w->isHidden()) continue;
      const QRect on(w->mapTo(this, QPoint(0, 0)), w->size());
      // The overlap is in window coordinates; shifting it by the surface's position makes it
      // relative to the surface.
      if (on.intersects(area)) w->update(area.intersected(on).translated(-on.topLeft()));
    }
  }
  // Repainting alone neither creates nor moves child widgets; the change reaches them in the
  // posted sync.
  RequestSync();
}

// Many changes in a row cost one sync: syncPending_ stays set until Sync clears it. Posting leaves
// the work to the event loop, unless SyncIfPending is called earlier.
void FormWindow::RequestSync() {
  if (syncPending_ || !form_) return;
  syncPending_ = true;
  QCoreApplication::postEvent(this, new QEvent(SyncEventType()));
}

void FormWindow::SyncIfPending() {
  if (syncPending_) Sync();
}

// Mark and sweep over the child widgets. Each pass takes a new generation_, SyncContainer stamps
// the records it meets, and a record with an older number belongs to a control that left the
// model. syncing_ is released before MatchFocus while inSync_ lasts to the end, so focus events
// are handled normally but a nested Sync returns at once.
void FormWindow::Sync() {
  syncPending_ = false;
  if (!form_ || inSync_) return;
  QScopedValueRollback<bool> inSync(inSync_, true);
  {
    QScopedValueRollback<bool> syncing(syncing_, true);
    ++generation_;
    SyncContainer(*form_, this, QPointF(0, 0), true);
    // Controls no longer in the model (unloaded) lose their widgets.
    for (auto it = windowed_.begin(); it != windowed_.end();) {
      if (it->second->generation != generation_) {
        Discard(*it->second);
        it = windowed_.erase(it);
      } else {
        ++it;
      }
    }
  }
  if (attached_) MatchFocus();  // a window that only renders takes no focus
}

// Walks one container in the model's stacking order and calls itself for each PictureBox inside.
// origin is the container's exact corner relative to its widget, and enabled tells whether the
// containers above are enabled, so a disabled container also disables the editors within it.
void FormWindow::SyncContainer(const plat::Container& c, QWidget* parent, QPointF origin, bool enabled) {
  const double u = c.UnitsPerPixel();
  std::vector<QWidget*> order;
  for (plat::Control* ctl : c.ZList()) {
    // Windowless controls need no widget; their container's surface paints them.
    if (!ctl->IsWindowed()) continue;
    Windowed& rec = Ensure(*ctl, parent);
    rec.generation = generation_;
    QWidget* w = rec.widget;
    if (!w) continue;
    const QRectF exact = ControlRectPx(*ctl, origin, u);
    const QRect r = Snap(exact);
    if (w->geometry() != r) w->setGeometry(r);
    const bool on = enabled && ctl->Enabled();
    if (ctl->Kind() == plat::ControlKind::TextBox)
      SyncTextBox(rec, static_cast<const plat::TextBox&>(*ctl));
    else if (ctl->Kind() == plat::ControlKind::ListBox)
      SyncListBox(rec, static_cast<const plat::ListBox&>(*ctl));
    // Surfaces stay enabled: the model itself skips disabled controls.
    if (IsEditor(ctl->Kind()) && w->isEnabled() != on) w->setEnabled(on);
    // Equal values mean that the two disagree. isVisible would not do here, as it is also false
    // while a parent is hidden.
    if (w->isHidden() == ctl->Visible()) w->setVisible(ctl->Visible());
    if (ctl->Kind() == plat::ControlKind::WebView) EmbedWebPage(static_cast<const plat::WebView&>(*ctl), w);
    // The widget sits on whole pixels, the exact corner may not: with the corner at 10.4 and the
    // widget at 10, the children are placed from 0.4, so rounding does not add up from level to
    // level.
    if (ctl->Kind() == plat::ControlKind::PictureBox)
      SyncContainer(static_cast<const plat::PictureBox&>(*ctl), w, exact.topLeft() - QPointF(r.topLeft()), on);
    order.push_back(w);
  }
  Restack(parent, order);
}

// The engine's page fills its view's surface once the view has one.
void FormWindow::EmbedWebPage(const plat::WebView& view, QWidget* surface) {
  plat::WebPage* page = view.Page();
  auto* pw = page ? static_cast<QWidget*>(page->RendererWidget()) : nullptr;
  // The page or its widget may not exist yet; the surface is left as it is and a later sync tries
  // again.
  if (!pw) return;
  if (pw->parentWidget() != surface) {
    // Qt hides a widget when its parent changes, hence the show.
    pw->setParent(surface);
    pw->show();
  }
  if (pw->geometry() != surface->rect()) pw->setGeometry(surface->rect());
}

// Returns the record of a control and makes a new widget when there is none, when the old one is
// gone, or when kind, multi-line setting or parent changed: a QLineEdit cannot turn into a
// QTextEdit.
FormWindow::Windowed& FormWindow::Ensure(plat::Control& c, QWidget* parent) {
  auto& slot = windowed_[&c];
  const bool multi = c.Kind() == plat::ControlKind::TextBox && static_cast<plat::TextBox&>(c).MultiLine();
  if (slot && slot->widget && slot->kind == c.Kind() && slot->multiLine == multi && slot->parent == parent)
    return *slot;
  if (slot) Discard(*slot);
  slot = std::make_unique<Windowed>();
  slot->kind = c.Kind();
  slot->multiLine = multi;
  slot->parent = parent;
  QWidget* w = CreateWidget(c, multi, parent, *slot);
  slot->widget = w;
  // Discard erases the map entry by this address, even when widget has become null.
  slot->raw = w;
  controlOf_[w] = &c;
  // A scrolling editor receives its mouse events on the viewport, so that has to lead back to the
  // control as well.
  if (slot->viewport) controlOf_[slot->viewport] = &c;
  return *slot;
}

QWidget* FormWindow::CreateWidget(plat::Control& c, bool multiLine, QWidget* parent, Windowed& rec) {
  FinishSideSetUp();  // the font configuration and the bus the widgets need
  switch (c.Kind()) {
    case plat::ControlKind::TextBox: {
      auto* tb = static_cast<plat::TextBox*>(&c);
      if (!multiLine) {
        auto* le = new QLineEdit(parent);
        le->installEventFilter(this);
        // Only the user's edits: the text set from the model does not come back.
        connect(le, &QLineEdit::textEdited, this, [this, le, tb](const QString& s) {
          if (!Live(le)) return;
          Dispatch([&] { tb->SetText(s.toStdString()); });
        });
        return le;
      }
      auto* te = new QTextEdit(parent);
      te->setAcceptRichText(false);
      te->setTabChangesFocus(true);
      te->installEventFilter(this);
      te->viewport()->installEventFilter(this);
      rec.viewport = te->viewport();
      connect(te, &QTextEdit::textChanged, this, [this, te, tb] {
        if (!Live(te)) return;
        const QString s = te->toPlainText();
        const QString before = QString::fromStdString(tb->Text());
        if (tb->MaxLength() > 0 && s.size() > tb->MaxLength() && s.size() > before.size()) {
          // Past the limit: the edit is refused.
          QScopedValueRollback<bool> syncing(syncing_, true);
          te->setPlainText(before);
          te->moveCursor(QTextCursor::End);
          return;
        }
        Dispatch([&] { tb->SetText(s.toStdString()); });
      });
      return te;
    }
    case plat::ControlKind::ListBox: {
      auto* lb = static_cast<plat::ListBox*>(&c);
      QListWidget* lw = NewListWidget(parent);
      lw->installEventFilter(this);
      lw->viewport()->installEventFilter(this);
      rec.viewport = lw->viewport();
      connect(lw, &QListWidget::currentRowChanged, this, [this, lw, lb](int row) {
        if (!Live(lw) || row == lb->ListIndex() || row < -1 || row >= lb->ListCount()) return;
        Dispatch([&] { lb->SetListIndex(row); });
      });
      connect(lw, &QListWidget::itemClicked, this, [this, lw, lb](QListWidgetItem*) {
        if (!Live(lw) || !lb->Click) return;
        Dispatch([lb] {
          if (auto h = lb->Click) h(lb->Index());
        });
      });
      connect(lw, &QListWidget::itemDoubleClicked, this, [this, lw, lb](QListWidgetItem*) {
        if (!Live(lw) || !lb->DblClick) return;
        Dispatch([lb] {
          if (auto h = lb->DblClick) h(lb->Index());
        });
      });
      return lw;
    }
    default: return new SurfaceWidget(this, &c, parent);
  }
}

// Takes the widget out of controlOf_ first, so signals raised by hiding or deleting it fail the
// Live test. It is hidden at once, as a widget given to deleteLater would otherwise stay on screen
// until the event loop gets to it.
void FormWindow::Discard(Windowed& rec) {
  controlOf_.erase(rec.raw);
  if (rec.viewport) controlOf_.erase(rec.viewport);
  if (QWidget* w = rec.widget) {
    w->hide();
    if (Dispatching())
      w->deleteLater();  // its own signal may be on the stack
    else
      delete w;
  }
}

// A signal counts as the user's only while the window has its form, no sync is writing to the
// widgets and the widget is still mapped to a control.
bool FormWindow::Live(const QWidget* w) const { return form_ && !syncing_ && controlOf_.count(w) > 0; }

void FormWindow::SyncTextBox(Windowed& rec, const plat::TextBox& tb) {
  // The same revision as last time means there is nothing to copy, which keeps frequent syncs from
  // touching every editor.
  if (rec.revision == tb.Revision()) return;
  rec.revision = tb.Revision();
  QWidget* w = rec.widget;
  ApplyLook(w, tb.Font(), tb.ForeColor(), tb.BackColor());
  const QString text = QString::fromStdString(tb.Text());
  if (auto* le = qobject_cast<QLineEdit*>(w)) {
    le->setReadOnly(tb.Locked());
    // The limit holds for typing; a longer text set by the program stays whole.
    const int max = tb.MaxLength() > 0 ? std::max(tb.MaxLength(), static_cast<int>(text.size())) : 32767;
    // This has to come before setText, because QLineEdit cuts a text longer than its limit: a
    // MaxLength of 10 with a text of 15 gives a max of 15.
    if (le->maxLength() != max) le->setMaxLength(max);
    // Setting an equal text would still move the cursor, even while the user is typing.
    if (le->text() != text) le->setText(text);
  } else if (auto* te = qobject_cast<QTextEdit*>(w)) {
    te->setReadOnly(tb.Locked());
    if (te->toPlainText() != text) {
      te->setPlainText(text);
      te->moveCursor(QTextCursor::End);
    }
  }
}

void FormWindow::SyncListBox(Windowed& rec, const plat::ListBox& lb) {
  if (rec.revision == lb.Revision()) return;
  rec.revision = lb.Revision();
  auto* lw = static_cast<QListWidget*>(rec.widget.data());
  ApplyLook(lw, lb.Font(), lb.ForeColor(), lb.BackColor());
  const auto& items = lb.Items();
  bool rebuilt = false;
  if (items != rec.items) {
    const bool appended =
        items.size() > rec.items.size() && std::equal(rec.items.begin(), rec.items.end(), items.begin());
    if (!appended) lw->clear();
    for (std::size_t i = appended ? rec.items.size() : 0; i < items.size(); ++i)
      lw->addItem(QString::fromStdString(items[i]));
    rec.items = items;
    rebuilt = true;
  }
  if (lw->currentRow() != lb.ListIndex()) lw->setCurrentRow(lb.ListIndex());
  if (lb.ListIndex() < 0) lw->clearSelection();
  if (rebuilt || rec.topIndex != lb.TopIndex()) {
    rec.topIndex = lb.TopIndex();
    // A view at its top that is to show its first line needs no scrolling;
    // asking would lay out every line at once (and load its font) instead of
    // when the view is first painted.
    const bool atTop = lb.TopIndex() == 0 && lw->verticalScrollBar()->value() == 0;
    if (QListWidgetItem* top = lw->item(lb.TopIndex()); top && !atTop)
      lw->scrollToItem(top, QAbstractItemView::PositionAtTop);
  }
}

// Qt keeps a parent's children in stacking order, lowest first, so the mapped ones among them can
// be compared with the wanted order. Raising all of them in turn then produces exactly that order;
// when it already holds, nothing is touched.
void FormWindow::Restack(QWidget* parent, const std::vector<QWidget*>& order) {
  if (order.size() < 2) return;
  std::vector<QWidget*> current;
  current.reserve(order.size());
  for (QObject* o : parent->children()) {
    if (o->isWidgetType() && controlOf_.count(o)) current.push_back(static_cast<QWidget*>(o));
  }
  if (current == order) return;
  for (QWidget* w : order) w->raise();
}

// Null for a control that is no editor or has no widget yet, which MatchFocus reads as no editor
// wanting the focus.
QWidget* FormWindow::EditorOf(const plat::Control* c) const {
  if (!c || !IsEditor(c->Kind())) return nullptr;
  auto it = windowed_.find(c);
  return it == windowed_.end() ? nullptr : it->second->widget.data();
}

// The keyboard focus follows the model's focused control.
void FormWindow::MatchFocus() {
  if (!form_) return;
  QWidget* want = EditorOf(form_->Focused());
  QWidget* have = focusWidget();
  // Nothing to do when the right widget has the focus, or when the window itself has it and no
  // editor is wanted.
  if (want == have || (have == this && !want)) return;
  if (want) {
    if (want->isEnabled()) want->setFocus(Qt::OtherFocusReason);
  } else if (have) {
    have->clearFocus();
  }
}

// The argument is not used: MatchFocus reads the focused control from the form, which must already
// hold it. The sync goes first because the editor may not have a widget yet.
void FormWindow::FocusControl(plat::Control*) {
  if (!form_) return;
  SyncIfPending();
  MatchFocus();
}

QWidget* FormWindow::WidgetOfControl(const plat::Control& c) {
  SyncIfPending();
  auto it = windowed_.find(&c);
  return it == windowed_.end() ? nullptr : it->second->widget.data();
}

void FormWindow::BeginUserMove() {
  if (!form_) return;
  if (QWindow* h = windowHandle(); h && isVisible() && h->startSystemMove()) return;
  // The desktop cannot move it for us: follow the mouse until the release.
  dragging_ = true;
  // Mouse notes lastGlobal_ before it dispatches, so a move begun in a press handler is measured
  // from the point that was pressed.
  dragAnchor_ = lastGlobal_;
  dragOrigin_ = geometry().topLeft();
}

void FormWindow::ContinueDrag(plat::Form::MouseEvent ev, QMouseEvent* e) {
  // A move without the left button means the release went elsewhere, so the drag ends then too.
  if (ev == plat::Form::MouseEvent::Up || !e->buttons().testFlag(Qt::LeftButton)) {
    dragging_ = false;
    return;
  }
  if (ev != plat::Form::MouseEvent::Move) return;
  // The distance is taken from the fixed anchor, not from the previous move, so rounding does not
  // add up: an anchor at 100 and the mouse at 130.4 put the window 30 pixels from its origin.
  const QPointF d = e->globalPosition() - dragAnchor_;
  move(dragOrigin_ + d.toPoint());
}

void FormWindow::Mouse(plat::Form::MouseEvent ev, QMouseEvent* e, SurfaceWidget* from) {
  if (!form_) return;
  if (dragging_) {
    ContinueDrag(ev, e);
    return;
  }
  using ME = plat::Form::MouseEvent;
  // Positions arrive relative to the surface; adding its offset gives window pixels, so x 5 on a
  // surface at 100 becomes 105.
  const QPointF p = e->position() + QPointF(from->mapTo(this, QPoint(0, 0)));
  lastGlobal_ = e->globalPosition();
  // A move carries the buttons held down, the other events the one button that changed. Such an
  // event is dropped when its button has no code.
  const int button = ev == ME::Move ? ButtonsOf(e->buttons()) : ButtonOf(e->button());
  if (ev != ME::Move && button == 0) return;
  const int shift = ShiftMaskOf(e->modifiers());
  plat::Form* form = form_;
  Dispatch([&] { form->DeliverMouse(ev, button, shift, p.x(), p.y()); });
  // The handler may have unloaded the form or begun a drag, so both are tested before the model is
  // asked again.
  if (!form_ || dragging_) return;
  const double u = form_->UnitsPerPixel();
  from->UpdateCursor(form_->HitTest(p.x() * u, p.y() * u));
}

void FormWindow::ToolTip(QHelpEvent* e, QWidget* from) {
  if (!form_) return;
  const QPointF offset(from->mapTo(this, QPoint(0, 0)));
  const QPointF p = QPointF(e->pos()) + offset;
  const double u = form_->UnitsPerPixel();
  const plat::Control* hit = form_->HitTest(p.x() * u, p.y() * u);
  // Stays empty when nothing is hit. Otherwise it becomes the control's rectangle within from, and
  // Qt hides the tooltip once the pointer leaves it.
  QRect area;
  if (hit)
    area = Snap(QRectF(ControlTopLeftPx(*form_, *hit) - offset,
                       QSizeF(hit->Width(), hit->Height()) / hit->Parent()->UnitsPerPixel()));
  ShowToolTip(hit, e->globalPos(), from, area);
}

QCursor FormWindow::CursorFor(int pointer) {
  switch (pointer) {
    case plat::kPointerSizeAll: return QCursor(Qt::SizeAllCursor);
    case plat::kPointerCustom: {
      const plat::PictureRef& icon = form_ ? form_->MouseIcon() : iconPicture_;
      const QImage* img = ImageOf(icon.get());
      if (!img || img->isNull()) return QCursor(Qt::ArrowCursor);
      // The cursor is built once per icon, with its hot spot in the top left corner. Holding
      // iconPicture_ keeps that picture alive, so no other one can turn up at its address and
      // match by mistake.
      if (icon != iconPicture_) {
        iconPicture_ = icon;
        iconCursor_ = QCursor(QPixmap::fromImage(*img), 0, 0);
      }
      return iconCursor_;
    }
    default: return QCursor(Qt::ArrowCursor);
  }
}

bool FormWindow::event(QEvent* e) {
  if (e->type() == SyncEventType()) {
    SyncIfPending();
    return true;
  }
  // Qt is about to paint, so the child widgets are brought up to date with the model first.
  if (e->type() == QEvent::UpdateRequest) SyncIfPending();
  if (e->type() == QEvent::KeyPress) {
    auto* ke = static_cast<QKeyEvent*>(e);
    if (ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab) {
      // The model sees Tab first; then it moves the focus as usual.
      keyPressEvent(ke);
      // The handler may have unloaded the form, hence the test. Plain Tab goes forward, Backtab or
      // Shift+Tab goes back.
      if (form_) focusNextPrevChild(ke->key() == Qt::Key_Tab && !ke->modifiers().testFlag(Qt::ShiftModifier));
      return true;
    }
  }
  return SurfaceWidget::event(e);
}

void FormWindow::keyPressEvent(QKeyEvent* e) {
  if (!form_) return;
  // A key the focused editor did not use (Enter in a line editor) comes up to
  // the window; the model has had it already.
  if (QWidget* fw = focusWidget(); fw && fw != this && controlOf_.count(fw)) return;
  const int vk = VirtualKeyOf(*e);
  // 0 marks a key without a code for the model; ignoring the event lets Qt offer it elsewhere.
  if (vk == 0) {
    e->ignore();
    return;
  }
  const int shift = ShiftMaskOf(e->modifiers());
  plat::Form* form = form_;
  Dispatch([&] { form->DeliverKeyDown(vk, shift); });
}

void FormWindow::closeEvent(QCloseEvent* e) {
  // The game decides whether and how the window goes.
  e->ignore();
  // The event is already refused, so a form without QueryClose simply stays open.
  if (!form_ || !attached_ || !form_->QueryClose) return;
  plat::Form* form = form_;
  Dispatch([form] {
    if (auto h = form->QueryClose) h();
  });
}

void FormWindow::changeEvent(QEvent* e) {
  SurfaceWidget::changeEvent(e);
  if (e->type() != QEvent::WindowStateChange || !form_ || !attached_ || applying_) return;
  if (e->spontaneous() && stateEcho_) {
    stateEcho_ = false;  // the desktop confirming an older request of ours
    return;
  }
  const int state = ModelStateOf(windowState());
  if (state == form_->WindowState()) return;
  // The desktop minimises an owned window with its owner: the window keeps its
  // own state, and is shown again with the owner.
  if (form_->Owner() && state == plat::kWindowMinimized) return;
  plat::Form* form = form_;
  Dispatch([form, state] { form->WindowStateChangedByUser(state); });
}

void FormWindow::moveEvent(QMoveEvent* e) {
  SurfaceWidget::moveEvent(e);
  if (!form_ || !attached_ || applying_ || !isVisible() || windowState() != Qt::WindowNoState ||
      form_->WindowState() != plat::kWindowNormal)
    return;
  // Moved by the desktop or by a drag: the form's position follows.
  const QPoint at = geometry().topLeft();
  // Compared in pixels, so twips that round to the same pixel are kept and not overwritten by the
  // rounded position.
  if (at == ModelGeometry().topLeft()) return;
  // Should Move lead back into ApplyState, applying_ makes that return at once, so the window is
  // not placed a second time.
  QScopedValueRollback<bool> guard(applying_, true);
  form_->Move(at.x() * kTwipsPerPixel, at.y() * kTwipsPerPixel, form_->Width(), form_->Height());
}

// Watches the QWindow for state reports and the child widgets for keys, focus, tooltips and the
// cursor. Apart from a tooltip, which is answered here, it returns false so that the widget still
// handles the event itself.
bool FormWindow::eventFilter(QObject* watched, QEvent* e) {
  if (watched == watchedHandle_) {
    if (e->type() == QEvent::WindowStateChange && e->spontaneous())
      NoteStateReport(ModelStateOf(static_cast<QWindow*>(watched)->windowStates()));
    return false;
  }
  auto it = controlOf_.find(watched);
  if (it == controlOf_.end() || !form_) return false;
  plat::Control* c = it->second;
  switch (e->type()) {
    case QEvent::KeyPress: {
      auto* ke = static_cast<QKeyEvent*>(e);
      const int vk = VirtualKeyOf(*ke);
      if (vk == 0) return false;
      // A key can reach an editor that the model does not hold as focused; the model is corrected
      // before it gets the key.
      if (form_->Focused() != c) form_->SetFocused(c);
      const int shift = ShiftMaskOf(ke->modifiers());
      plat::Form* form = form_;
      Dispatch([&] { form->DeliverKeyDown(vk, shift); });
      return false;  // the editor still types the key
    }
    case QEvent::FocusIn:
      // Focus moves during a sync are side effects of hiding or replacing widgets and must not
      // change the model's focus.
      if (!syncing_ && form_->Focused() != c) form_->SetFocused(c);
      return false;
    case QEvent::ToolTip: {
      auto* he = static_cast<QHelpEvent*>(e);
      auto* w = static_cast<QWidget*>(watched);
      ShowToolTip(c, he->globalPos(), w, w->rect());
      return true;
    }
    case QEvent::Enter: {
      auto* w = static_cast<QWidget*>(watched);
      if (c->MousePointer() == plat::kPointerDefault)
        w->unsetCursor();
      else
        w->setCursor(CursorFor(c->MousePointer()));
      return false;
    }
    default: return false;
  }
}

// ------------------------------------------------------------------ helpers

std::unique_ptr<plat::FormView> MakeFormView(plat::Form& form) { return std::make_unique<QtFormView>(form); }

void RepaintVisibleWindowsNow() {
  // Pending syncs run directly, because a posted sync event is not an UpdateRequest and the call
  // below would leave it in the queue.
  for (FormWindow* w : FormWindow::All())
    if (w->isVisible()) w->SyncIfPending();
  // Only the paint requests: no input, socket or timer event runs meanwhile.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

QWidget* WidgetOf(const plat::Form& form) { return FormWindow::Find(form); }

QWidget* WidgetOf(const plat::Control& control) {
  // Null when the form has no registered window or the control has no widget. WidgetOfControl runs
  // a pending sync first, so a control just added can already be found.
  const plat::Form* form = control.OwnerForm();
  FormWindow* w = form ? FormWindow::Find(*form) : nullptr;
  return w ? w->WidgetOfControl(control) : nullptr;
}

}  // namespace plat::qtb
