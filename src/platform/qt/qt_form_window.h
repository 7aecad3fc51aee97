// One frameless top-level widget per form. The form's own face and its
// windowless controls are painted from the model; windowed controls are child
// widgets: picture boxes and web views are painted surfaces like the form,
// text boxes and list boxes are real Qt editors kept in step with the model.
#pragma once

#include <QCursor>
#include <QPointF>
#include <QPointer>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/controls.h"

class QHelpEvent;
class QPainter;
class QWindow;
class QListWidget;
class QMouseEvent;

namespace plat::qtb {

class FormWindow;

// Runs a call into the model from a Qt event. A run-time error that escapes it
// ends the process, as an error without a route must; widgets that the call
// asks to destroy are deleted once the event is over.
void Dispatch(const std::function<void()>& call);
bool Dispatching();

// A list box's widget, as the renderer makes every one (also to measure one).
QListWidget* NewListWidget(QWidget* parent);

// Paints a container of the model (the form, a picture box) or a web view and
// hands its mouse input to the form, which routes it by the model's hit test.
class SurfaceWidget : public QWidget {
 public:
  SurfaceWidget(FormWindow* owner, plat::Control* control, QWidget* parent);
  // Shows the pointer of the control under the mouse.
  void UpdateCursor(const plat::Control* hit);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  bool event(QEvent* e) override;
  // Paints one area of the surface; the painter is clipped to it.
  void PaintArea(QPainter& p, const QRectF& dirty);

  FormWindow* owner_;
  plat::Control* control_;  // null for the form itself

 private:
  int cursorPointer_ = -1;
  const plat::Picture* cursorIcon_ = nullptr;
};

class FormWindow : public SurfaceWidget {
 public:
  // An attached window is the form's view; a detached one only renders it.
  FormWindow(plat::Form* form, bool attached);
  ~FormWindow() override;

  static FormWindow* Find(const plat::Form& form);
  static std::vector<FormWindow*> All();

  plat::Form* ModelForm() const { return form_; }
  // The form's view is going away: forget the model, stop reacting.
  void Detach();

  void ApplyState();
  void InvalidatePx(const QRectF& r);
  void Sync();
  void SyncIfPending();
  void FocusControl(plat::Control* c);
  void BeginUserMove();
  QWidget* WidgetOfControl(const plat::Control& c);

  void Mouse(plat::Form::MouseEvent ev, QMouseEvent* e, SurfaceWidget* from);
  void ToolTip(QHelpEvent* e, QWidget* from);
  QCursor CursorFor(int pointer);
  // Runs fn from the event loop after the window's first paint on screen.
  void AfterFirstPaint(std::function<void()> fn);

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void RunAfterFirstPaint();

  struct Windowed {
    plat::ControlKind kind = plat::ControlKind::PictureBox;
    bool multiLine = false;
    QPointer<QWidget> widget;
    QWidget* raw = nullptr;       // the key under which the widget is known
    QWidget* viewport = nullptr;  // a scroll area's viewport, also known
    QWidget* parent = nullptr;
    uint64_t revision = UINT64_MAX;
    uint64_t generation = 0;
    std::vector<std::string> items;  // what the list widget shows
    int topIndex = -1;
  };

  QRect ModelGeometry() const;
  void RequestSync();
  void SyncContainer(const plat::Container& c, QWidget* parent, QPointF origin, bool enabled);
  Windowed& Ensure(plat::Control& c, QWidget* parent);
  QWidget* CreateWidget(plat::Control& c, bool multiLine, QWidget* parent, Windowed& rec);
  void Discard(Windowed& rec);
  void SyncTextBox(Windowed& rec, const plat::TextBox& tb);
  void SyncListBox(Windowed& rec, const plat::ListBox& lb);
  void EmbedWebPage(const plat::WebView& view, QWidget* surface);
  void Restack(QWidget* parent, const std::vector<QWidget*>& order);
  void MatchFocus();
  QWidget* EditorOf(const plat::Control* c) const;
  bool Live(const QWidget* w) const;
  void ContinueDrag(plat::Form::MouseEvent ev, QMouseEvent* e);
  void ShowInState(int state);
  void FollowOwner();
  bool OwnerMinimised() const;
  void WatchWindowHandle();
  void NoteStateReport(int state);

  plat::Form* form_;
  bool attached_;
  bool syncPending_ = false;
  bool inSync_ = false;
  bool syncing_ = false;  // model -> widget changes under way: widgets' signals are ours
  bool applying_ = false;
  uint64_t generation_ = 0;
  std::unordered_map<const plat::Control*, std::unique_ptr<Windowed>> windowed_;
  std::unordered_map<const QObject*, plat::Control*> controlOf_;

  // Window states asked of the desktop whose reports have not come back yet:
  // a late report of an old request is not the user's doing.
  std::deque<std::pair<int, std::chrono::steady_clock::time_point>> stateRequests_;
  bool stateEcho_ = false;
  bool painted_ = false;
  std::vector<std::function<void()>> afterFirstPaint_;
  QPointer<QWindow> watchedHandle_;

  Qt::WindowFlags flags_;
  int opacity_ = 255;
  std::vector<plat::Form::Rect> mask_;

  bool dragging_ = false;
  QPointF dragAnchor_;
  QPoint dragOrigin_;
  QPointF lastGlobal_;

  plat::PictureRef iconPicture_;
  QCursor iconCursor_;
};

// The form's view on the Qt side.
std::unique_ptr<plat::FormView> MakeFormView(plat::Form& form);
// Paints every pending change of the visible windows now, handling no other event.
void RepaintVisibleWindowsNow();

}  // namespace plat::qtb
