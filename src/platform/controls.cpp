/*
 * Holds the state of forms and their controls, sends visible changes to the form's renderer view
 * and routes mouse and key input back to the handlers. A typical setter stores its value and calls
 * Invalidate, which climbs the parent chain to the form and gives its view a rectangle in pixels;
 * without a view the model works on and nothing is painted. Input enters through DeliverMouse and
 * DeliverKeyDown, which pick a target by capture, hit test or focus. A form asks the installed
 * window system for its view when first shown, so that system should be installed before then.
 */
#include "platform/controls.h"

#include <algorithm>
#include <cmath>

#include "platform/text.h"
#include "platform/web_engine.h"

namespace plat {

namespace {
// Neither object is owned here: the installer keeps the window system alive, and a form that is
// the main window clears g_mainWindow in its destructor.
WindowSystem* g_windowSystem = nullptr;
Form* g_mainWindow = nullptr;
}  // namespace

void SetMainWindow(Form* form) { g_mainWindow = form; }
Form* MainWindow() { return g_mainWindow; }

void InstallWindowSystem(WindowSystem* ws) { g_windowSystem = ws; }
int ScreenWidthPx() { return g_windowSystem ? g_windowSystem->ScreenWidthPx() : 1024; }
int ScreenHeightPx() { return g_windowSystem ? g_windowSystem->ScreenHeightPx() : 768; }
void RepaintVisibleWindows() {
  if (g_windowSystem) g_windowSystem->RepaintNow();
}

// At 96 dots an inch, a CJK font's line is about 1.3 em; the list adds a
// pixel of margin above and below the text.
double WindowSystem::ListLineHeightPx(const Font& font) { return std::ceil(font.points * 96.0 / 72.0 * 1.3) + 2; }

// Each byte of a character's double-byte form is half an em wide.
WindowSystem::Size WindowSystem::TextSizePx(const Font& font, const std::string& text) {
  // A point is 1/72 inch, so 9 points at 96 dots an inch give an em of 12 pixels.
  const double em = font.points * 96.0 / 72.0;
  Size size;
  std::size_t from = 0;
  for (;;) {
    const std::size_t end = text.find('\n', from);
    std::string line = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The widest line decides. A Chinese character is two GBK bytes, a full em, and an ASCII
    // letter one byte: with a 12-pixel em, three Chinese characters and two letters are 8 bytes,
    // 48 pixels.
    size.width = std::max(size.width, std::ceil(static_cast<double>(Utf8ToGbk(line).size()) * em / 2));
    // Empty lines count as well, so an empty caption is still one line high: ceil(12 * 1.3) = 16
    // pixels at 9 points.
    size.height += std::ceil(em * 1.3);
    if (end == std::string::npos) break;
    from = end + 1;
  }
  return size;
}

namespace {

// Gives access to the base class's default measures when no window system is installed. The
// overrides only satisfy the pure virtuals; neither measure calls them.
struct Estimate : WindowSystem {
  std::unique_ptr<FormView> CreateView(Form&) override { return nullptr; }
  int ScreenWidthPx() override { return 0; }
  int ScreenHeightPx() override { return 0; }
  void RepaintNow() override {}
};

}  // namespace

double ListLineHeightPx(const Font& font) {
  if (g_windowSystem) return g_windowSystem->ListLineHeightPx(font);
  return Estimate().ListLineHeightPx(font);
}

WindowSystem::Size TextSizePx(const Font& font, const std::string& text) {
  if (g_windowSystem) return g_windowSystem->TextSizePx(font, text);
  return Estimate().TextSizePx(font, text);
}

// ---------------------------------------------------------------- Control

Control::Control(ControlKind kind, std::string name, int index) : kind_(kind), name_(std::move(name)), index_(index) {}

// Clears the form's focus, capture and press pointers to this control. When the container itself
// is dying it has already nulled parent_, so the form is not touched.
Control::~Control() {
  if (Form* f = OwnerForm()) f->ForgetControl(this);
}

bool Control::IsWindowed() const {
  return kind_ == ControlKind::ListBox || kind_ == ControlKind::TextBox || kind_ == ControlKind::PictureBox ||
         kind_ == ControlKind::WebView;
}

void Control::Move(double left, double top, double width, double height) {
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  // Invalidate reads the current fields, so it runs once for the old rectangle and again for the
  // new one; without this first call the old image would stay on the screen.
  Invalidate();
  left_ = left;
  top_ = top;
  width_ = width < 0 ? 0 : width;
  height_ = height < 0 ? 0 : height;
  Invalidate();
}

void Control::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  // Only its own area changes: what lies under it or over it is repainted there.
  Invalidate();
  // A hidden control must not keep the keyboard. SetFocused also fires LostFocus when the control
  // is a text box.
  if (!v) {
    if (Form* f = OwnerForm()) {
      if (f->Focused() == this) f->SetFocused(nullptr);
    }
  }
}

void Control::SetEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  Invalidate();
}

void Control::SetToolTipText(const std::string& t) { tooltip_ = t; }

void Control::SetMousePointer(int p) { pointer_ = p; }

// The order changes within the control's own layer only: an image brought to the front still lies
// under a list box, because PaintOrder puts windowed controls last.
void Control::ZOrder(int position) {
  if (!parent_) return;
  if (position == 0)
    parent_->BringToFront(this);
  else
    parent_->SendToBack(this);
  Invalidate();
}

// A picture box answers ContainerForm with its own OwnerForm, so this climbs through nested boxes
// until a form returns itself. It is null while some link of the chain has no parent.
Form* Control::OwnerForm() const { return parent_ ? parent_->ContainerForm() : nullptr; }

bool Control::ShownOnScreen() const {
  if (!visible_) return false;
  const Container* p = parent_;
  while (p) {
    if (auto* pb = dynamic_cast<const PictureBox*>(p)) {
      if (!pb->Visible()) return false;
      p = pb->Parent();
    } else {
      auto* f = dynamic_cast<const Form*>(p);
      return f && f->Visible();
    }
  }
  return false;
}

// Converts the control's rectangle from its container's units to form pixels, with one pixel of
// margin on each side for fractional edges. On a twips form, Left 150 and Width 300 are pixel 10
// and 20 pixels, so 9 to 31 is repainted. parent_ needs no check of its own, since OwnerForm is
// null without it.
void Control::Invalidate() {
  Form* f = OwnerForm();
  if (!f || !f->View()) return;
  double ox = 0, oy = 0;
  f->ControlOriginPx(*this, ox, oy);
  const double u = parent_->UnitsPerPixel();
  f->View()->Invalidate(ox + left_ / u - 1, oy + top_ / u - 1, width_ / u + 2, height_ / u + 2);
}

// Name, index, parent and visibility stay the element's own. The handlers are copied as they are
// now, so one assigned to the source later does not reach this control; the index argument tells
// the elements apart when they share a handler.
void Control::CopyDesignFrom(const Control& o) {
  width_ = o.width_;
  height_ = o.height_;
  left_ = o.left_;
  top_ = o.top_;
  enabled_ = o.enabled_;
  tooltip_ = o.tooltip_;
  pointer_ = o.pointer_;
  MouseMove = o.MouseMove;
  MouseDown = o.MouseDown;
  MouseUp = o.MouseUp;
  Click = o.Click;
  DblClick = o.DblClick;
}

// -------------------------------------------------------------- Container

Container::~Container() {
  // Children go before the container; they must not call back into a dying form.
  for (auto& c : owned_) c->parent_ = nullptr;
  for (auto& c : retired_) c->parent_ = nullptr;
}

// Hiding comes first, while the parent chain is intact, so that the repaint and LostFocus still
// reach the form. The object then moves to retired_ instead of being destroyed, as one of its
// handlers may be running.
void Container::Retire(Control* c) {
  c->SetVisible(false);
  if (Form* f = ContainerForm()) f->ForgetControl(c);
  zlist_.erase(std::remove(zlist_.begin(), zlist_.end(), c), zlist_.end());
  for (auto it = owned_.begin(); it != owned_.end(); ++it) {
    if (it->get() != c) continue;
    retired_.push_back(std::move(*it));
    owned_.erase(it);
    break;
  }
}

void Container::Adopt(std::unique_ptr<Control> control) {
  control->parent_ = this;
  zlist_.push_back(control.get());
  control->Invalidate();
  // This move comes last: it empties the pointer that the lines above still use.
  owned_.push_back(std::move(control));
}

void Container::BringToFront(Control* c) {
  auto it = std::find(zlist_.begin(), zlist_.end(), c);
  if (it == zlist_.end()) return;
  zlist_.erase(it);
  zlist_.push_back(c);
}

void Container::SendToBack(Control* c) {
  auto it = std::find(zlist_.begin(), zlist_.end(), c);
  if (it == zlist_.end()) return;
  zlist_.erase(it);
  zlist_.insert(zlist_.begin(), c);
}

// Two passes keep the z-order inside each layer: image A, list box B, label C in zlist_ come out
// as A, C, B.
std::vector<Control*> Container::PaintOrder() const {
  std::vector<Control*> out;
  out.reserve(zlist_.size());
  for (Control* c : zlist_)
    if (!c->IsWindowed()) out.push_back(c);
  for (Control* c : zlist_)
    if (c->IsWindowed()) out.push_back(c);
  return out;
}

// Walks the paint order backwards, so the topmost control wins. The left and top edges belong to a
// control and the right and bottom ones do not, so neighbours that share an edge never both match.
// Hidden and disabled controls are passed over, and the point falls through to what lies below.
Control* Container::HitTest(double x, double y) const {
  const std::vector<Control*> order = PaintOrder();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    Control* c = *it;
    if (!c->Visible() || !c->Enabled()) continue;
    if (x < c->Left() || y < c->Top() || x >= c->Left() + c->Width() || y >= c->Top() + c->Height()) continue;
    if (auto* pb = dynamic_cast<PictureBox*>(c)) {
      // Inside a picture box: its children first, in its own units.
      const double scale = UnitsPerPixel() / pb->UnitsPerPixel();
      if (Control* inner = pb->HitTest((x - c->Left()) / scale, (y - c->Top()) / scale)) return inner;
    }
    return c;
  }
  return nullptr;
}

// ------------------------------------------------------------------ Image

void Image::SetPicture(PictureRef p) {
  picture_ = std::move(p);
  // Picture sizes are pixels and must be scaled to the container's units: 40 pixels are 600 twips
  // on a form. Without a parent the scale is unknown and the size stays as it was.
  if (picture_ && !stretch_ && parent_) {
    const double u = parent_->UnitsPerPixel();
    Move(left_, top_, picture_->Width() * u, picture_->Height() * u);
  }
  // Needed even after Move, which returns without a repaint when the new picture has the same size
  // and place.
  Invalidate();
}

void Image::SetStretch(bool s) {
  stretch_ = s;
  Invalidate();
}

// The fields are assigned directly, not through SetPicture, so the size copied by the base call
// stands. A source of another kind gives only the common properties.
void Image::CopyDesignFrom(const Control& other) {
  Control::CopyDesignFrom(other);
  if (auto* o = dynamic_cast<const Image*>(&other)) {
    stretch_ = o->stretch_;
    picture_ = o->picture_;
  }
}

// ------------------------------------------------------------------ Label

void Label::SetCaption(const std::string& c) {
  if (c == caption_) return;
  caption_ = c;
  FitCaption();
  Invalidate();
}
void Label::SetFont(const plat::Font& f) {
  font_ = f;
  FitCaption();
  Invalidate();
}
void Label::SetAutoSize(bool on) {
  autoSize_ = on;
  FitCaption();
}
// Resizes from the top left corner, whatever the alignment. A caption 100 pixels wide makes the
// label 1500 twips wide on a form; without a parent one unit counts as one pixel, so a label
// should be added to its container before it is sized.
void Label::FitCaption() {
  if (!autoSize_) return;
  const double u = parent_ ? parent_->UnitsPerPixel() : 1.0;
  const WindowSystem::Size px = TextSizePx(font_, caption_);
  Move(left_, top_, px.width * u, px.height * u);
}
void Label::SetForeColor(Color c) {
  fore_ = c;
  Invalidate();
}
void Label::SetBackColor(Color c) {
  back_ = c;
  Invalidate();
}
void Label::SetOpaque(bool o) {
  opaque_ = o;
  Invalidate();
}
void Label::SetAlignment(int a) {
  alignment_ = a;
  Invalidate();
}
// The caption is not copied; the size, font and colours are.
void Label::CopyDesignFrom(const Control& other) {
  Control::CopyDesignFrom(other);
  if (auto* o = dynamic_cast<const Label*>(&other)) {
    font_ = o->font_;
    fore_ = o->fore_;
    back_ = o->back_;
    opaque_ = o->opaque_;
    alignment_ = o->alignment_;
    autoSize_ = o->autoSize_;
  }
}

// ---------------------------------------------------------------- ListBox

void ListBox::Changed() {
  // The counter goes up with each change, so a renderer that remembers the value it last drew can
  // tell that it is out of date without comparing lines.
  ++revision_;
  Invalidate();
}
void ListBox::AddItem(const std::string& item) {
  items_.push_back(item);
  Changed();
}
void ListBox::RemoveItem(long long index) {
  if (index < 0 || index >= static_cast<long long>(items_.size()))
    RaiseInvalidCall("RemoveItem index " + std::to_string(index));
  items_.erase(items_.begin() + index);
  if (listIndex_ >= static_cast<int>(items_.size())) listIndex_ = -1;
  Changed();
}
void ListBox::Clear() {
  items_.clear();
  listIndex_ = -1;
  topIndex_ = 0;
  Changed();
}
const std::string& ListBox::List(long long index) const {
  // Reading outside the list gives an empty string, while SetList and RemoveItem raise. It is
  // static because the returned reference must outlive the call.
  static const std::string kEmpty;
  if (index < 0 || index >= static_cast<long long>(items_.size())) return kEmpty;
  return items_[static_cast<std::size_t>(index)];
}
void ListBox::SetList(long long index, const std::string& item) {
  if (index < 0 || index >= static_cast<long long>(items_.size()))
    RaiseInvalidCall("List index " + std::to_string(index));
  items_[static_cast<std::size_t>(index)] = item;
  Changed();
}
void ListBox::SetListIndex(int i) {
  if (i < -1 || i >= ListCount()) RaiseInvalidCall("ListIndex " + std::to_string(i));
  // Selecting the same line again ends here, so a SelectionChanged handler may set the index it
  // was called for without calling itself. An index of -1 clears the selection.
  if (i == listIndex_) return;
  listIndex_ = i;
  Changed();
  if (SelectionChanged) SelectionChanged(index_);
}
void ListBox::SetTopIndex(int i) {
  // An empty list has no upper bound to check, so index 0 is accepted there.
  if (i < 0 || (i >= ListCount() && ListCount() > 0)) RaiseInvalidCall("TopIndex " + std::to_string(i));
  topIndex_ = i;
  Changed();
}
void ListBox::SetFont(const plat::Font& f) {
  font_ = f;
  Changed();
}
void ListBox::SetForeColor(Color c) {
  fore_ = c;
  Changed();
}
void ListBox::SetBackColor(Color c) {
  back_ = c;
  Changed();
}

// ---------------------------------------------------------------- TextBox

void TextBox::SetText(const std::string& t) {
  // Equal text fires no Change, so a handler that writes back the same text does not recurse.
  if (t == text_) return;
  text_ = t;
  ++revision_;
  Invalidate();
  if (Change) Change(index_);
}
// The renderer notices these through the revision, like the text.
void TextBox::SetMaxLength(int n) {
  // A negative limit becomes 0, which means no limit. Text already in the box is not shortened.
  maxLength_ = n < 0 ? 0 : n;
  ++revision_;
  Invalidate();
}
void TextBox::SetLocked(bool l) {
  locked_ = l;
  ++revision_;
  Invalidate();
}
void TextBox::SetMultiLine(bool m) {
  multiLine_ = m;
  ++revision_;
  Invalidate();
}
void TextBox::SetFont(const plat::Font& f) {
  font_ = f;
  ++revision_;
  Invalidate();
}
void TextBox::SetForeColor(Color c) {
  fore_ = c;
  ++revision_;
  Invalidate();
}
void TextBox::SetBackColor(Color c) {
  back_ = c;
  ++revision_;
  Invalidate();
}
void TextBox::SetFocus() {
  if (Form* f = OwnerForm()) f->SetFocused(this);
}

// ------------------------------------------------------------- PictureBox

void PictureBox::SetPicture(PictureRef p) {
  picture_ = std::move(p);
  // The size is in the parent's units; the box's own units apply to its children. Unlike an Image,
  // the box follows its picture only when automatic sizing is on.
  if (picture_ && autoSize_ && parent_) {
    const double u = parent_->UnitsPerPixel();
    Move(left_, top_, picture_->Width() * u, picture_->Height() * u);
  }
  Invalidate();
}
void PictureBox::SetAutoSize(bool a) { autoSize_ = a; }
void PictureBox::SetBackColor(Color c) {
  back_ = c;
  Invalidate();
}
void PictureBox::SetBorderStyle(bool b) {
  border_ = b;
  Invalidate();
}

// ---------------------------------------------------------------- WebView

WebView::WebView(std::string name, int index) : Control(ControlKind::WebView, std::move(name), index) {}

WebView::~WebView() = default;

void WebView::Navigate(const std::string& url) {
  // Stored before the checks, so LocationURL gives the last address asked for, even a refused one.
  url_ = url;
  Invalidate();
  WebEngine* engine = CurrentWebEngine();
  // The engine is needed only to make the first page; once there is a page, it is enough. An
  // address that is refused makes no page.
  if (!IsWebAddress(url) || (!page_ && !engine)) {
    ReportErrorLater();
    return;
  }
  if (!page_) page_ = engine->CreatePage(*this);
  page_->Load(url);
}

void WebView::ReportErrorLater() {
  if (!refusal_) {
    refusal_ = std::make_unique<Timer>(1);
    refusal_->OnTimer = [this] {
      // Stopping the timer before the handler runs makes it fire once per request. The other way
      // round, a handler that navigates to another refused address would have its new report
      // switched off.
      refusal_->SetEnabled(false);
      if (NavigateError) NavigateError();
    };
  }
  refusal_->SetEnabled(true);
}

// ------------------------------------------------------------------- Form

Form::Form(std::string name) : Container(kTwipsPerPixel), name_(std::move(name)) {}

Form::~Form() {
  if (g_mainWindow == this) g_mainWindow = nullptr;
}

Form* Form::Owner() const { return g_mainWindow == this ? nullptr : g_mainWindow; }

// Makes the view once. A form that found no window system asks again at the next Show or
// AfterFirstPaint.
void Form::EnsureView() {
  if (!view_ && g_windowSystem) view_ = g_windowSystem->CreateView(*this);
}

void Form::AfterFirstPaint(std::function<void()> fn) {
  EnsureView();
  if (view_)
    view_->AfterFirstPaint(std::move(fn));
  else
    fn();
}

void Form::NotifyState() {
  if (view_) view_->StateChanged();
}

void Form::Move(double left, double top, double width, double height) {
  left_ = left;
  top_ = top;
  width_ = width < 0 ? 0 : width;
  height_ = height < 0 ? 0 : height;
  NotifyState();
}

void Form::SetCaption(const std::string& c) {
  caption_ = c;
  NotifyState();
}

void Form::Show() {
  EnsureView();
  if (visible_) return;
  visible_ = true;
  NotifyState();
}

void Form::Hide() {
  if (!visible_) return;
  visible_ = false;
  // A press does not survive hiding: otherwise a release after the next Show could still click the
  // control pressed before.
  captured_ = pressed_ = nullptr;
  NotifyState();
}

void Form::SetWindowState(int state) {
  if (state == windowState_) return;
  // Set before the view is told, so that a view reporting the same state back through
  // WindowStateChangedByUser is ignored there and the handler fires once.
  windowState_ = state;
  NotifyState();
  if (WindowStateChanged) WindowStateChanged(state);
}

void Form::WindowStateChangedByUser(int state) {
  if (state == windowState_) return;
  windowState_ = state;
  if (WindowStateChanged) WindowStateChanged(state);
}

void Form::SetBackColor(Color c) {
  back_ = c;
  InvalidateContainer();
}

void Form::SetPicture(PictureRef p) {
  picture_ = std::move(p);
  InvalidateContainer();
}

void Form::SetMouseIcon(PictureRef p) { mouseIcon_ = std::move(p); }

void Form::SetOpacity(int alpha) {
  opacity_ = std::clamp(alpha, 0, 255);
  NotifyState();
}

void Form::SetShapeMask(std::vector<Rect> rects) {
  mask_ = std::move(rects);
  NotifyState();
}

void Form::SetStayOnTop(bool on) {
  stayOnTop_ = on;
  NotifyState();
}

void Form::InvalidateContainer() {
  // The form's size is in twips whatever units its children use. The extra pixel covers a
  // fraction: 1000 twips are 66.7 pixels.
  if (view_) view_->Invalidate(0, 0, width_ / kTwipsPerPixel + 1, height_ / kTwipsPerPixel + 1);
}

void Form::SetFocused(Control* c) {
  Control* old = focused_;
  // Updated before the handlers run, so Focused already gives the new holder in LostFocus. The
  // view is told even when the focus stays where it is; the two events need a real change and go
  // to text boxes only, the loser first.
  focused_ = c;
  if (view_) view_->Focus(c);
  if (old == c) return;
  if (auto* tb = dynamic_cast<TextBox*>(old); tb && tb->LostFocus) tb->LostFocus(tb->Index());
  if (auto* tb = dynamic_cast<TextBox*>(c); tb && tb->GotFocus) tb->GotFocus(tb->Index());
}

void Form::BeginUserMove() {
  // With pressed_ cleared, the comparison on release in DeliverMouse fails, and the dragged
  // control gets no Click.
  captured_ = pressed_ = nullptr;
  if (view_) view_->BeginUserMove();
}

void Form::Raise() {
  if (view_ && visible_) view_->Raise();
}

// Clears the pointers without LostFocus or a call to the view, because a control's destructor may
// be the caller and its derived part is then already gone.
void Form::ForgetControl(Control* c) {
  if (focused_ == c) focused_ = nullptr;
  if (captured_ == c) captured_ = nullptr;
  if (pressed_ == c) pressed_ = nullptr;
}

// Adds up the offsets of the picture boxes around the control, each in its own parent's units; the
// control's Left and Top are not included. For a control in a box at 40 pixels, inside a box at
// 150 twips on the form, x is 40 + 10 = 50.
void Form::ControlOriginPx(const Control& c, double& xPx, double& yPx) const {
  xPx = 0;
  yPx = 0;
  const Container* p = c.Parent();
  while (p && p != this) {
    auto* pb = dynamic_cast<const PictureBox*>(p);
    if (!pb || !pb->Parent()) break;
    const double u = pb->Parent()->UnitsPerPixel();
    xPx += pb->Left() / u;
    yPx += pb->Top() / u;
    p = pb->Parent();
  }
}

namespace {

// The point (form pixels) in the units of c's container, relative to c.
PictureBox* NearestPictureBox(Control* c) {
  if (auto* box = dynamic_cast<PictureBox*>(c)) return box;
  // A list box or web view gives null, so a press on it does not move the focus to the box around
  // it.
  if (c->IsWindowed()) return nullptr;
  return dynamic_cast<PictureBox*>(c->Parent());
}

// The point is first turned into the container's units, then made relative to the control: pixel
// 50 on a twips form, over a control at Left 600, gives 50 * 15 - 600 = 150.
MouseArgs LocalArgs(const Form& f, const Control& c, int button, int shift, double xPx, double yPx) {
  double ox = 0, oy = 0;
  f.ControlOriginPx(c, ox, oy);
  const double u = c.Parent() ? c.Parent()->UnitsPerPixel() : 1.0;
  MouseArgs a;
  a.button = button;
  a.shift = shift;
  a.x = (xPx - ox) * u - c.Left();
  a.y = (yPx - oy) * u - c.Top();
  return a;
}

}  // namespace

void Form::DeliverMouse(MouseEvent ev, int button, int shift, double xPx, double yPx) {
  // Capture wins over the hit test, so a drag keeps feeding the pressed control outside its edges,
  // with coordinates that may be negative or beyond its size.
  Control* target = captured_;
  if (!target) target = HitTest(xPx * UnitsPerPixel(), yPx * UnitsPerPixel());
  // A picture box receives its own events only over its uncovered area: HitTest
  // already returns the innermost control.
  if (target && !target->ShownOnScreen()) target = nullptr;
  const int idx = target ? target->Index() : -1;

  MouseArgs formArgs;
  formArgs.button = button;
  formArgs.shift = shift;
  formArgs.x = xPx * UnitsPerPixel();
  formArgs.y = yPx * UnitsPerPixel();

  switch (ev) {
    case MouseEvent::Move:
      if (target) {
        if (target->MouseMove) target->MouseMove(idx, LocalArgs(*this, *target, button, shift, xPx, yPx));
      } else if (MouseMove) {
        MouseMove(-1, formArgs);
      }
      break;
    case MouseEvent::Down:
      // Both are set before the handlers run, because a MouseDown handler may call BeginUserMove
      // or hide the form, which clear them again.
      captured_ = target;
      pressed_ = target;
      if (target) {
        if (target->Kind() == ControlKind::TextBox) {
          SetFocused(target);
        } else if (PictureBox* box = NearestPictureBox(target)) {
          // A press on a picture box, or on a windowless control inside it,
          // gives the box the keyboard (the table area's hot keys).
          SetFocused(box);
        }
        if (target->MouseDown) target->MouseDown(idx, LocalArgs(*this, *target, button, shift, xPx, yPx));
      } else {
        pressed_ = nullptr;
        if (MouseDown) MouseDown(-1, formArgs);
      }
      break;
    case MouseEvent::Up: {
      captured_ = nullptr;
      // Kept in a local so that the form's state is clean before MouseUp runs, while the click
      // test below can still compare.
      Control* pressed = pressed_;
      pressed_ = nullptr;
      if (target) {
        if (target->MouseUp) target->MouseUp(idx, LocalArgs(*this, *target, button, shift, xPx, yPx));
        // A click is a press and a release on the same control, over it.
        if (pressed == target && button == kLeftButton) {
          // A fresh hit test is needed: capture makes the pressed control the target even when the
          // mouse has left it, and MouseUp may have moved or hidden it.
          Control* under = HitTest(xPx * UnitsPerPixel(), yPx * UnitsPerPixel());
          if (under == target && target->Click) target->Click(idx);
        }
      } else {
        if (MouseUp) MouseUp(-1, formArgs);
        if (button == kLeftButton && Click) Click();
      }
      break;
    }
    case MouseEvent::DoubleClick:
      if (target) {
        if (target->DblClick) target->DblClick(idx);
      } else if (DblClick) {
        DblClick();
      }
      break;
  }
}

void Form::DeliverKeyDown(int keyCode, int shift) {
  // keyCode is this call's own copy, passed on by reference: a handler that sets it to 0 ends the
  // delivery, and another value is what the next handler sees.
  if (keyPreview_ && KeyDown) {
    KeyDown(keyCode, shift);
    if (keyCode == 0) return;
  }
  if (auto* tb = dynamic_cast<TextBox*>(focused_)) {
    if (tb->KeyDown) tb->KeyDown(tb->Index(), keyCode, shift);
    if (keyCode == 0) return;
    // Enter is the one key that also raises KeyPress here. The test comes after KeyDown, so it
    // uses the code that handler left.
    if (keyCode == 13 && tb->KeyPress) {
      int ascii = 13;
      tb->KeyPress(tb->Index(), ascii);
    }
    return;
  }
  // With preview on, the form has already had this key; without it, the form gets the key only
  // when no text box holds the focus.
  if (!keyPreview_ && KeyDown) KeyDown(keyCode, shift);
}

}  // namespace plat
