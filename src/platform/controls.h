// The control model: forms holding images, labels, list boxes, text boxes,
// picture boxes and web views, in float geometry, with one z-order per container.
// The game code reads and writes this model only; a renderer (the Qt windows, or
// nothing in the tests) shows it. Windowed controls (list box, text box, picture
// box, web view) always lie above the windowless ones (image, label).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/picture.h"
#include "platform/timer.h"

namespace plat {

struct Color {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Color&) const = default;
};
// A colour value as the design packs it: red in the low byte, blue in the
// third; the high byte is ignored.
inline Color ColorOfValue(uint32_t v) {
  return {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>(v >> 8 & 0xFF), static_cast<uint8_t>(v >> 16 & 0xFF)};
}

struct Font {
  std::string face = "SimSun";
  double points = 9.0;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool operator==(const Font&) const = default;
};

enum class ControlKind { Image, Label, ListBox, TextBox, PictureBox, WebView };

// Mouse buttons and shift state as the handlers receive them.
enum : int { kLeftButton = 1, kRightButton = 2, kMiddleButton = 4 };
enum : int { kShiftMask = 1, kCtrlMask = 2, kAltMask = 4 };

// Mouse pointer shapes; kPointerCustom is the window's own pointer picture.
enum : int { kPointerDefault = 0, kPointerArrow = 1, kPointerSizeAll = 15, kPointerCustom = 99 };

struct MouseArgs {
  int button = 0;
  int shift = 0;
  double x = 0;  // in the units of the control's container, relative to the control
  double y = 0;
};

// A form's own unit: twips, 15 to the pixel.
constexpr double kTwipsPerPixel = 15;

class Container;
class Form;

class Control {
 public:
  Control(ControlKind kind, std::string name, int index);
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  ControlKind Kind() const { return kind_; }
  const std::string& Name() const { return name_; }
  int Index() const { return index_; }  // -1 outside a control array
  bool IsWindowed() const;

  double Left() const { return left_; }
  double Top() const { return top_; }
  double Width() const { return width_; }
  double Height() const { return height_; }
  void SetLeft(double v) { Move(v, top_, width_, height_); }
  void SetTop(double v) { Move(left_, v, width_, height_); }
  void SetWidth(double v) { Move(left_, top_, v, height_); }
  void SetHeight(double v) { Move(left_, top_, width_, v); }
  void Move(double left, double top) { Move(left, top, width_, height_); }
  virtual void Move(double left, double top, double width, double height);

  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);
  const std::string& ToolTipText() const { return tooltip_; }
  void SetToolTipText(const std::string& t);
  int MousePointer() const { return pointer_; }
  void SetMousePointer(int p);

  // 0 brings the control to the front of its container, 1 sends it to the back.
  void ZOrder(int position = 0);

  Container* Parent() const { return parent_; }
  Form* OwnerForm() const;
  // True when this control and every container up to its form are visible.
  bool ShownOnScreen() const;

  // Event handlers; the first argument is the control's index in its array.
  std::function<void(int, const MouseArgs&)> MouseMove, MouseDown, MouseUp;
  std::function<void(int)> Click, DblClick;

  // Asks the renderer to repaint the control's area.
  void Invalidate();

  // Copies the properties a run-time element takes from element 0.
  virtual void CopyDesignFrom(const Control& other);

 protected:
  friend class Container;
  ControlKind kind_;
  std::string name_;
  int index_;
  double left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
  std::string tooltip_;
  int pointer_ = kPointerDefault;
  Container* parent_ = nullptr;
};

// Something that holds controls: a form or a picture box.
class Container {
 public:
  explicit Container(double unitsPerPixel) : unitsPerPixel_(unitsPerPixel) {}
  virtual ~Container();

  // Adds a control on top of the others of its layer; the container keeps it.
  template <typename T>
  T& Add(std::unique_ptr<T> control) {
    T& ref = *control;
    Adopt(std::move(control));
    return ref;
  }
  // Children back to front: windowless ones first, then windowed ones.
  std::vector<Control*> PaintOrder() const;
  const std::vector<Control*>& ZList() const { return zlist_; }

  // The topmost visible, enabled control under (x, y) (container units),
  // searching into picture boxes; null over the container's uncovered area.
  Control* HitTest(double x, double y) const;

  // Pixels of this container's coordinate system: 1 for pixels, 15 for twips.
  double UnitsPerPixel() const { return unitsPerPixel_; }
  void SetUnitsPerPixel(double u) { unitsPerPixel_ = u; }

  virtual Form* ContainerForm() = 0;
  virtual void InvalidateContainer() = 0;

 private:
  friend class Control;
  template <typename T>
  friend class ControlArray;
  void Adopt(std::unique_ptr<Control> control);
  // Takes an unloaded control out of the container: hidden, no longer painted
  // or hit. The object lives on until the container goes, because the caller
  // may be that control's own event handler.
  void Retire(Control* c);
  void BringToFront(Control* c);
  void SendToBack(Control* c);
  std::vector<std::unique_ptr<Control>> owned_;
  std::vector<std::unique_ptr<Control>> retired_;
  std::vector<Control*> zlist_;  // back to front
  double unitsPerPixel_;
};

// Adds a new control of type T, named `name`, to the container and returns it
// (the forms' constructors build their controls this way).
template <typename T>
T& Make(Container& parent, const char* name) {
  return parent.Add(std::make_unique<T>(name));
}

class Image : public Control {
 public:
  Image(std::string name, int index = -1) : Control(ControlKind::Image, std::move(name), index) {}
  const PictureRef& Picture() const { return picture_; }
  // Shows a picture; a null picture clears it. Without stretching the control
  // takes the picture's size, overriding a size set before.
  void SetPicture(PictureRef p);
  bool Stretch() const { return stretch_; }
  void SetStretch(bool s);
  void CopyDesignFrom(const Control& other) override;

 private:
  PictureRef picture_;
  bool stretch_ = false;
};

class Label : public Control {
 public:
  Label(std::string name, int index = -1) : Control(ControlKind::Label, std::move(name), index) {}
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& c);
  const plat::Font& Font() const { return font_; }
  void SetFont(const plat::Font& f);
  Color ForeColor() const { return fore_; }
  void SetForeColor(Color c);
  Color BackColor() const { return back_; }
  void SetBackColor(Color c);
  bool Opaque() const { return opaque_; }  // false: transparent background
  void SetOpaque(bool o);
  int Alignment() const { return alignment_; }  // 0 left, 1 right, 2 centre
  void SetAlignment(int a);
  // Automatic sizing: while on, the label takes the size of its caption in
  // its font (the window system's measure), whenever either changes.
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool on);
  void CopyDesignFrom(const Control& other) override;

 private:
  void FitCaption();
  std::string caption_;
  plat::Font font_;
  Color fore_{0, 0, 0};
  Color back_{255, 255, 255};
  bool opaque_ = false;
  int alignment_ = 0;
  bool autoSize_ = false;
};

class ListBox : public Control {
 public:
  ListBox(std::string name, int index = -1) : Control(ControlKind::ListBox, std::move(name), index) {}
  void AddItem(const std::string& item);
  void RemoveItem(long long index);
  void Clear();
  int ListCount() const { return static_cast<int>(items_.size()); }
  const std::string& List(long long index) const;
  // Replaces line index; an index outside the list raises.
  void SetList(long long index, const std::string& item);
  const std::vector<std::string>& Items() const { return items_; }
  int ListIndex() const { return listIndex_; }
  void SetListIndex(int i);
  int TopIndex() const { return topIndex_; }
  void SetTopIndex(int i);
  const plat::Font& Font() const { return font_; }
  void SetFont(const plat::Font& f);
  Color ForeColor() const { return fore_; }
  void SetForeColor(Color c);
  Color BackColor() const { return back_; }
  void SetBackColor(Color c);
  // The renderer reports the user's selection through this.
  std::function<void(int)> SelectionChanged;
  uint64_t Revision() const { return revision_; }

 private:
  void Changed();
  std::vector<std::string> items_;
  int listIndex_ = -1;
  int topIndex_ = 0;
  plat::Font font_;
  Color fore_{0, 0, 0};
  Color back_{255, 255, 255};
  uint64_t revision_ = 0;
};

class TextBox : public Control {
 public:
  TextBox(std::string name, int index = -1) : Control(ControlKind::TextBox, std::move(name), index) {}
  const std::string& Text() const { return text_; }
  // Sets the text (the renderer calls this for typed text too); fires Change.
  void SetText(const std::string& t);
  int MaxLength() const { return maxLength_; }  // 0: no limit
  void SetMaxLength(int n);
  bool Locked() const { return locked_; }
  void SetLocked(bool l);
  bool MultiLine() const { return multiLine_; }
  void SetMultiLine(bool m);
  const plat::Font& Font() const { return font_; }
  void SetFont(const plat::Font& f);
  Color ForeColor() const { return fore_; }
  void SetForeColor(Color c);
  Color BackColor() const { return back_; }
  void SetBackColor(Color c);
  // Gives the keyboard focus to this box.
  void SetFocus();
  std::function<void(int)> Change;
  // The box took or lost the keyboard focus (by a click, a key or SetFocus).
  std::function<void(int)> GotFocus, LostFocus;
  // Key code (Windows codes) and shift state; for text boxes before the key is typed.
  std::function<void(int, int&, int)> KeyDown;
  // Typed character (ASCII code, 13 for Enter); set it to 0 to swallow the key.
  std::function<void(int, int&)> KeyPress;
  uint64_t Revision() const { return revision_; }

 private:
  std::string text_;
  int maxLength_ = 0;
  bool locked_ = false;
  bool multiLine_ = false;
  plat::Font font_;
  Color fore_{0, 0, 0};
  Color back_{255, 255, 255};
  uint64_t revision_ = 0;
};

class PictureBox : public Control, public Container {
 public:
  PictureBox(std::string name, int index = -1)
      : Control(ControlKind::PictureBox, std::move(name), index), Container(1.0) {}
  const PictureRef& Picture() const { return picture_; }
  void SetPicture(PictureRef p);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool a);
  Color BackColor() const { return back_; }
  void SetBackColor(Color c);
  bool BorderStyle() const { return border_; }
  void SetBorderStyle(bool b);
  Form* ContainerForm() override { return OwnerForm(); }
  void InvalidateContainer() override { Invalidate(); }

 private:
  PictureRef picture_;
  bool autoSize_ = false;
  bool border_ = false;
  Color back_{255, 255, 255};
};

class WebPage;  // platform/web_engine.h

// An embedded web page. The page (and the engine behind it) is made on the
// first navigation to an http or https address; any other address is never
// loaded and is reported as a navigation error, after the caller's handler.
// The engine never opens pop-up windows, downloads or a context menu.
class WebView : public Control {
 public:
  WebView(std::string name, int index = -1);
  ~WebView() override;
  void Navigate(const std::string& url);
  const std::string& LocationURL() const { return url_; }
  // The page, or null before the first loaded address.
  WebPage* Page() const { return page_.get(); }

  // The page's events, as the engine reports them. DocumentComplete gets
  // true when the completed document is the view's own top-level one.
  std::function<void(bool)> DocumentComplete;
  std::function<void()> DownloadComplete;
  std::function<void()> NavigateError;

 private:
  void ReportErrorLater();
  std::string url_;
  std::unique_ptr<WebPage> page_;
  std::unique_ptr<Timer> refusal_;  // reports a refused address once the caller is done
};

// The renderer side of a form (the Qt window; nothing in the tests).
class FormView {
 public:
  virtual ~FormView() = default;
  virtual void Invalidate(double left, double top, double width, double height) = 0;
  virtual void StateChanged() = 0;  // visibility, geometry, caption, window state, opacity, mask
  virtual void Focus(Control* control) = 0;
  // The desktop moves the window with the mouse until the button is released.
  virtual void BeginUserMove() {}
  // Puts the shown window in front of the other windows of the desktop.
  virtual void Raise() {}
  // The desktop's own id of the window (an X11 window id); 0 where it has none.
  virtual int64_t NativeId() { return 0; }
  // Runs fn from the event loop once the window has been painted on the
  // screen for the first time; at once on a view that paints nothing.
  virtual void AfterFirstPaint(std::function<void()> fn) { fn(); }
};

class WindowSystem {
 public:
  virtual ~WindowSystem() = default;
  virtual std::unique_ptr<FormView> CreateView(Form& form) = 0;
  virtual int ScreenWidthPx() = 0;
  virtual int ScreenHeightPx() = 0;
  virtual void RepaintNow() = 0;  // paint every pending change at once
  // Pixels one line of a list box in this font needs, its frame included.
  virtual double ListLineHeightPx(const Font& font);
  // Pixels a label's caption in this font covers (lines broken at line feeds).
  struct Size {
    double width = 0, height = 0;
  };
  virtual Size TextSizePx(const Font& font, const std::string& text);
};
void InstallWindowSystem(WindowSystem* ws);
int ScreenWidthPx();
int ScreenHeightPx();
// Paints every pending change of every visible window (before a blocking sleep).
void RepaintVisibleWindows();
// The height a one-line list box in this font needs so that nothing of its
// line is cut (the window system's measure; an estimate without one).
double ListLineHeightPx(const Font& font);
// The pixels a caption covers in this font (the window system's measure; an
// estimate without one).
WindowSystem::Size TextSizePx(const Font& font, const std::string& text);

enum : int { kWindowNormal = 0, kWindowMinimized = 1, kWindowMaximized = 2 };

// The application's main window (null for none); it owns every other form.
void SetMainWindow(Form* form);
Form* MainWindow();

// A top-level window. Its own coordinates are twips (15 to the pixel) unless set otherwise.
class Form : public Container {
 public:
  explicit Form(std::string name);
  ~Form() override;

  const std::string& Name() const { return name_; }
  double Left() const { return left_; }  // twips, on the screen
  double Top() const { return top_; }
  double Width() const { return width_; }
  double Height() const { return height_; }
  void Move(double left, double top, double width, double height);
  void Move(double left, double top) { Move(left, top, width_, height_); }

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& c);
  bool Visible() const { return visible_; }
  void Show();
  void Hide();
  // Work that can wait until the player sees the window: fn runs, as an entry
  // point, once the window has first been painted (at once without a window
  // system, or when the window system paints nothing).
  void AfterFirstPaint(std::function<void()> fn);
  int WindowState() const { return windowState_; }
  void SetWindowState(int state);
  // The renderer reports state changes made by the user or the desktop.
  void WindowStateChangedByUser(int state);
  std::function<void(int)> WindowStateChanged;

  Color BackColor() const { return back_; }
  void SetBackColor(Color c);
  const PictureRef& Picture() const { return picture_; }
  void SetPicture(PictureRef p);
  const PictureRef& MouseIcon() const { return mouseIcon_; }
  void SetMouseIcon(PictureRef p);

  // 255 opaque.
  int Opacity() const { return opacity_; }
  void SetOpacity(int alpha);
  // Shape mask in form pixels; empty means rectangular.
  struct Rect {
    int x, y, w, h;
    bool operator==(const Rect&) const = default;
  };
  const std::vector<Rect>& ShapeMask() const { return mask_; }
  void SetShapeMask(std::vector<Rect> rects);
  bool StayOnTop() const { return stayOnTop_; }
  void SetStayOnTop(bool on);

  bool KeyPreview() const { return keyPreview_; }
  void SetKeyPreview(bool on) { keyPreview_ = on; }
  // KeyDown(keyCode, shift): keyCode may be set to 0 to swallow the key.
  std::function<void(int&, int)> KeyDown;
  std::function<void(int, const MouseArgs&)> MouseMove, MouseDown, MouseUp;
  std::function<void()> Click, DblClick;
  // The user asked to close the window (the renderer's close button or Alt+F4).
  std::function<void()> QueryClose;

  // Input, in form pixels, as the renderer or a test delivers it. Routed to the
  // topmost visible, enabled control under the point (with mouse capture from
  // a press until its release), or to the form over its uncovered area. A
  // press gives the keyboard focus to a text box, or to the picture box that
  // was pressed or holds the pressed windowless control.
  enum class MouseEvent { Move, Down, Up, DoubleClick };
  void DeliverMouse(MouseEvent ev, int button, int shift, double xPx, double yPx);
  // A key press: the form sees it first when KeyPreview is on, then the focused text box.
  void DeliverKeyDown(int keyCode, int shift);
  Control* Focused() const { return focused_; }
  void SetFocused(Control* c);
  Control* Captured() const { return captured_; }
  // Releases the mouse capture and lets the user drag the window by the pressed
  // button (a drag strip's MouseDown); no Click follows the release.
  void BeginUserMove();
  // Puts the window in front of the desktop's other windows (size and place kept).
  void Raise();
  // The X11 id of the window on an X server; 0 without one (offscreen, tests)
  // or before the window was first shown.
  int64_t NativeWindowId() const { return view_ ? view_->NativeId() : 0; }
  // The window that owns this one: the main window for every other form, none
  // for the main window itself. On the desktop an owned window stays above its
  // owner, is minimised and restored with it and has no task-bar entry of its own.
  Form* Owner() const;

  // Offset of a control's container origin within the form, in form pixels.
  void ControlOriginPx(const Control& c, double& xPx, double& yPx) const;

  FormView* View() const { return view_.get(); }
  Form* ContainerForm() override { return this; }
  void InvalidateContainer() override;
  void NotifyState();
  void ForgetControl(Control* c);

 private:
  void EnsureView();
  std::string name_;
  double left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  std::string caption_;
  bool visible_ = false;
  int windowState_ = kWindowNormal;
  Color back_{0, 0, 0};
  PictureRef picture_;
  PictureRef mouseIcon_;
  int opacity_ = 255;
  std::vector<Rect> mask_;
  bool stayOnTop_ = false;
  bool keyPreview_ = false;
  Control* focused_ = nullptr;
  Control* captured_ = nullptr;
  Control* pressed_ = nullptr;
  std::unique_ptr<FormView> view_;
};

// A control array: element 0 exists in the design; further elements are created
// at run time by Load, copying element 0 and starting hidden.
template <typename T>
class ControlArray {
 public:
  ControlArray(Container& parent, std::string name) : parent_(&parent), name_(std::move(name)) { Create(0); }
  T& operator[](long long i) const;
  T& operator()(long long i) const { return (*this)[i]; }
  bool Exists(long long i) const { return i >= 0 && i < static_cast<long long>(items_.size()) && items_[i] != nullptr; }
  // Creates element i; loading an element that exists raises a run-time error.
  T& Load(long long i);
  // Removes run-time element i; it may be loaded again later. Element 0 belongs
  // to the design and cannot be unloaded; unloading a missing element raises.
  void Unload(long long i);
  long long UBound() const { return static_cast<long long>(items_.size()) - 1; }
  const std::string& Name() const { return name_; }

 private:
  T& Create(long long i);
  Container* parent_;
  std::string name_;
  std::vector<T*> items_;
};

}  // namespace plat

#include "platform/control_array_impl.h"
