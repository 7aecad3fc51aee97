// The Qt windows behind the control model, on the offscreen platform with the
// real backends: what they paint, and that Qt input reaches the model's handlers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QCursor>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRegion>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolTip>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/event_loop.h"
#include "platform/msgbox.h"
#include "platform/picture.h"
#include "platform/qt/qt_model_painter.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_windows.h"
#include "support/offscreen_app.h"

using namespace plat;

namespace {

QApplication& App() { return testsupport::OffscreenApp(); }

// Builds the picture by encoding it as PNG in memory and decoding those bytes again, so a test
// picture enters through DecodePicture from raw bytes. PNG is lossless and the ARGB32 format keeps
// alpha, so a pixel probe can compare exact colours and a half-transparent fill stays
// half-transparent.
PictureRef Solid(int w, int h, QColor c) {
  QImage img(w, h, QImage::Format_ARGB32);
  img.fill(c);
  QByteArray png;
  QBuffer buf(&png);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return DecodePicture(std::vector<uint8_t>(png.begin(), png.end()), "test/solid");
}

// Handling one event can post another, such as a state change that asks for a repaint, so a single
// pass may leave work behind. processEvents returns when nothing is pending instead of waiting, so
// work that needs real time has to be waited for in another way.
void Pump() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Shows the form and returns once its window is exposed and the first events have been handled, so
// a later press, grab or paint count does not mix with the start-up. The result is null when the
// form has no widget; tests that use the pointer assert on it first, because a helper that returns
// a value cannot use ASSERT itself.
QWidget* ShowAndExpose(Form& f) {
  f.Show();
  QWidget* w = qtb::WidgetOf(f);
  if (w) {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
  }
  Pump();
  return w;
}

// One call of a mouse handler, in the order the calls came. The index is -1 for a control made
// without one. Click and double-click handlers get neither button nor position, so their records
// hold zeros there.
struct MouseRecord {
  std::string what;
  int index, button, shift;
  double x, y;
};

// Gives a test the application, a temporary folder and the mouse log. The handlers set by Track
// keep a pointer to the fixture; the forms are locals of the test bodies, so they are destroyed
// before the log they write to.
class QtWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Qt needs its application object before the first widget exists, so this comes before a test
    // body can make a form.
    App();
    ASSERT_TRUE(dir.isValid());
  }

  // Paints the form to a file and loads it back. Each call overwrites the same file, but the
  // returned image holds its own pixels, so one taken earlier stays valid after the next call.
  QImage Render(Form& f) {
    const QString path = dir.filePath("form.png");
    EXPECT_TRUE(qtb::RenderFormToPng(f, path.toLocal8Bit().constData()));
    return QImage(path);
  }

  // Records every mouse handler of a control under its name.
  template <typename C>
  void Track(C& c, const std::string& name) {
    // The name is captured by value because the handler outlives this call and the string that was
    // passed in.
    c.MouseDown = [this, name](int i, const MouseArgs& a) {
      mouse.push_back({name + ".down", i, a.button, a.shift, a.x, a.y});
    };
    c.MouseUp = [this, name](int i, const MouseArgs& a) {
      mouse.push_back({name + ".up", i, a.button, a.shift, a.x, a.y});
    };
    c.MouseMove = [this, name](int i, const MouseArgs& a) {
      mouse.push_back({name + ".move", i, a.button, a.shift, a.x, a.y});
    };
    c.Click = [this, name](int i) { mouse.push_back({name + ".click", i, 0, 0, 0, 0}); };
    c.DblClick = [this, name](int i) { mouse.push_back({name + ".dblclick", i, 0, 0, 0, 0}); };
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const auto& m : mouse) out.push_back(m.what);
    return out;
  }

  QTemporaryDir dir;
  std::vector<MouseRecord> mouse;
};

// The same colour as the {0, 0, 128} the tests give their forms; a probe that finds it has found
// bare form.
const QColor kBack(0, 0, 128);
const QColor kRed(255, 0, 0), kGreen(0, 255, 0), kBlue(0, 0, 255), kMagenta(255, 0, 255), kCyan(0, 255, 255),
    kYellow(255, 255, 0), kOrange(255, 128, 0), kWhite(255, 255, 255);

// A control placed in form pixels (the form itself is in twips).
template <typename T>
T& AddPx(Container& c, std::unique_ptr<T> ctl, double x, double y, double w, double h) {
  // The scale comes from the container and not from the control, since a position is stored in the
  // units of what holds it. With 15 units per pixel on a form, x = 10 becomes 150; inside a
  // picture box a unit is one pixel and 10 stays 10. The reference stays usable because the
  // container now owns the control.
  T& ref = c.Add(std::move(ctl));
  const double u = c.UnitsPerPixel();
  ref.Move(x * u, y * u, w * u, h * u);
  return ref;
}

TEST_F(QtWindowsTest, RenderedFormShowsImagesLabelsAndEditorsWhereTheModelPutsThem) {
  Form f("Render");
  // Twips at 15 to the pixel: 3600 by 2700 is the 240 by 180 pixel image expected below.
  f.Move(0, 0, 240 * 15, 180 * 15);
  f.SetBackColor({0, 0, 128});

  auto& stretched = AddPx(f, std::make_unique<Image>("A"), 10, 10, 40, 40);
  stretched.SetStretch(true);
  stretched.SetPicture(Solid(20, 10, kRed));
  // Placed at 5 by 5 on purpose: the picture must enlarge the control to 20 by 10, covering x 60
  // to 79, so the probe at x = 78 is green and the one at x = 81 is bare form.
  auto& natural = AddPx(f, std::make_unique<Image>("B"), 60, 10, 5, 5);
  natural.SetPicture(Solid(20, 10, kGreen));  // takes the picture's size
  auto& hidden = AddPx(f, std::make_unique<Image>("C"), 90, 10, 0, 0);
  hidden.SetPicture(Solid(20, 10, kYellow));
  hidden.SetVisible(false);
  auto& under = AddPx(f, std::make_unique<Image>("D"), 120, 10, 0, 0);
  under.SetPicture(Solid(30, 30, kBlue));
  // D covers x 120 to 149 and E x 135 to 164. The probe at x = 140 lies in the overlap and shows
  // who is in front, while x = 160 belongs to E alone.
  auto& over = AddPx(f, std::make_unique<Image>("E"), 135, 10, 0, 0);
  over.SetPicture(Solid(30, 30, kMagenta));
  under.ZOrder(0);  // D now covers E where they overlap

  auto& list = AddPx(f, std::make_unique<ListBox>("List"), 10, 60, 60, 40);
  list.AddItem("one");
  // The strip covers x 0 to 79 and the list box x 10 to 69, so at height 75 the probe at x = 30
  // hits both and the one at x = 5 hits the strip alone.
  auto& strip = AddPx(f, std::make_unique<Image>("Strip"), 0, 70, 0, 0);
  strip.SetPicture(Solid(80, 10, kCyan));
  strip.ZOrder(0);  // still under the list box: windowless controls lie below windowed ones

  auto& label = AddPx(f, std::make_unique<Label>("Caption"), 80, 60, 100, 30);
  label.SetCaption("中文字样");
  label.SetForeColor({255, 255, 255});
  label.SetFont({"宋体", 12, false, false, false});

  auto& pb = AddPx(f, std::make_unique<PictureBox>("Pic"), 100, 110, 50, 40);
  pb.SetBackColor({255, 255, 255});
  auto& inner = AddPx(pb, std::make_unique<Image>("Inner"), 10, 10, 0, 0);
  // The picture starts at form pixel (110, 120) and would reach x 189, but the box ends at x 149
  // and y 149. The probes at (155, 130) and (120, 155) fall just past those edges, where the form
  // must show.
  inner.SetPicture(Solid(80, 80, kOrange));  // reaches beyond the picture box

  auto& text = AddPx(f, std::make_unique<TextBox>("Text"), 10, 110, 80, 24);
  text.SetText("Abc");

  const QImage img = Render(f);
  // Fatal on a mismatch, since the probes below would then read the wrong places or fall outside
  // the image.
  ASSERT_EQ(img.size(), QSize(240, 180));
  struct Case {
    const char* what;
    int x, y;
    QColor color;
    // When false, the probe only has to differ from the colour. The list box paints its own look
    // there, so the test says what must not show through instead of naming an exact value.
    bool equal;
  } cases[] = {
      {"stretched picture fills its control", 45, 45, kRed, true},
      {"stretched picture at its first pixel", 10, 10, kRed, true},
      {"back colour beside it", 52, 30, kBack, true},
      {"natural size picture", 78, 18, kGreen, true},
      {"natural size ends with the picture", 81, 15, kBack, true},
      {"hidden image is not painted", 95, 15, kBack, true},
      {"brought to front covers the other", 140, 20, kBlue, true},
      {"the other shows beyond the overlap", 160, 20, kMagenta, true},
      {"a windowless image brought to front stays under the list box", 30, 75, kCyan, false},
      {"the same image outside the list box", 5, 75, kCyan, true},
      {"picture box back colour", 102, 112, kWhite, true},
      {"child inside its picture box", 120, 130, kOrange, true},
      {"child clipped at the picture box's edge", 155, 130, kBack, true},
      {"child clipped at the picture box's bottom", 120, 155, kBack, true},
  };
  for (const auto& c : cases) {
    if (c.equal)
      EXPECT_EQ(img.pixelColor(c.x, c.y).rgb(), c.color.rgb()) << c.what;
    else
      EXPECT_NE(img.pixelColor(c.x, c.y).rgb(), c.color.rgb()) << c.what;
  }

  // Counts the pixels in a rectangle that differ from its background. Glyph shapes and smoothing
  // depend on the font in use, so text is judged by a low minimum of ink rather than by single
  // pixels.
  auto inkIn = [&](QRect r, QColor background) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        if (img.pixelColor(x, y).rgb() != background.rgb()) ++n;
    return n;
  };
  EXPECT_GT(inkIn(QRect(80, 60, 100, 30), kBack), 40) << "the Chinese caption is drawn";
  // The rectangle lies 4 pixels inside the text box's left, top and bottom edges, so its frame is
  // not counted as ink.
  EXPECT_GT(inkIn(QRect(14, 114, 60, 16), kWhite), 10) << "the text box shows its text";
}

TEST_F(QtWindowsTest, WindowedControlsStackInTheirZOrderAndHiddenOnesVanish) {
  Form f("Stack");
  f.Move(0, 0, 100 * 15, 100 * 15);
  f.SetBackColor({0, 0, 128});
  auto& a = AddPx(f, std::make_unique<PictureBox>("A"), 10, 10, 50, 50);
  a.SetBackColor({255, 0, 0});
  auto& b = AddPx(f, std::make_unique<PictureBox>("B"), 30, 30, 50, 50);
  b.SetBackColor({0, 255, 0});
  ShowAndExpose(f);  // the same widgets are restacked, not built anew

  // A covers pixels 10 to 59 and B 30 to 79 both ways, so (40, 40) lies in both and tells which is
  // on top. (70, 70) lies in B alone and must fall back to the form once B is hidden.
  EXPECT_EQ(Render(f).pixelColor(40, 40).rgb(), kGreen.rgb()) << "the later one on top";
  a.ZOrder(0);
  EXPECT_EQ(Render(f).pixelColor(40, 40).rgb(), kRed.rgb()) << "brought to front";
  a.ZOrder(1);
  EXPECT_EQ(Render(f).pixelColor(40, 40).rgb(), kGreen.rgb()) << "sent to back";
  b.SetVisible(false);
  const QImage img = Render(f);
  EXPECT_EQ(img.pixelColor(40, 40).rgb(), kRed.rgb()) << "hidden: the one below shows";
  EXPECT_EQ(img.pixelColor(70, 70).rgb(), kBack.rgb()) << "hidden: nothing of it remains";
  f.Hide();
}

TEST_F(QtWindowsTest, MouseReachesTheControlUnderThePointerInItsOwnUnits) {
  Form f("Mouse");
  f.Move(0, 0, 240 * 15, 180 * 15);
  auto& pic = AddPx(f, std::make_unique<PictureBox>("Pic"), 20, 30, 100, 100);
  auto& tile = pic.Add(std::make_unique<Image>("Tile", 5));
  // With the box at (20, 30), the tile covers form pixels x 30 to 49 and y 35 to 64. The positions
  // pressed below are worked out from this.
  tile.Move(10, 5, 20, 30);  // picture box pixels
  auto& button = AddPx(f, std::make_unique<Image>("Btn"), 150, 20, 20, 20);
  Track(tile, "tile");
  Track(button, "btn");
  Track(pic, "pic");
  f.MouseDown = [this](int i, const MouseArgs& a) { mouse.push_back({"form.down", i, a.button, a.shift, a.x, a.y}); };
  QWidget* w = ShowAndExpose(f);
  ASSERT_NE(w, nullptr);
  QWindow* win = w->windowHandle();

  struct Case {
    const char* what;
    Qt::MouseButton button;
    Qt::KeyboardModifiers mods;
    QPoint at;
    // Positions count from the control's own corner, in its container's units. The button starts
    // at pixel 150, so a press at 155 is 5 pixels in, or 75 twips. The picture box starts at (20,
    // 30), so (100, 100) gives 80 * 15 and 70 * 15. The tile at form pixel (30, 35) reports plain
    // pixels: 5 and 5.
    MouseRecord expected;
  } cases[] = {
      {"tile in a picture box: picture box pixels",
       Qt::LeftButton,
       Qt::ShiftModifier,
       {35, 40},
       {"tile.down", 5, kLeftButton, kShiftMask, 5, 5}},
      {"image on the form: twips",
       Qt::RightButton,
       Qt::ControlModifier,
       {155, 25},
       {"btn.down", -1, kRightButton, kCtrlMask, 75, 75}},
      {"picture box's own uncovered area",
       Qt::MiddleButton,
       Qt::AltModifier,
       {100, 100},
       {"pic.down", -1, kMiddleButton, kAltMask, 80 * 15, 70 * 15}},  // the box's own container: twips
      {"the form's uncovered area",
       Qt::LeftButton,
       Qt::NoModifier,
       {200, 150},
       {"form.down", -1, kLeftButton, 0, 3000, 2250}},
  };
  for (const auto& c : cases) {
    mouse.clear();
    QTest::mousePress(win, c.button, c.mods, c.at);
    QTest::mouseRelease(win, c.button, c.mods, c.at);
    // The pointer moves there first; the press is what counts here.
    auto down = std::find_if(mouse.begin(), mouse.end(), [](const MouseRecord& m) {
      // The size is tested first because for a name shorter than the suffix size() - 5 would wrap
      // round to a huge position, and compare throws on a position past the end.
      return m.what.size() > 5 && m.what.compare(m.what.size() - 5, 5, ".down") == 0;
    });
    ASSERT_NE(down, mouse.end()) << c.what;
    const MouseRecord& m = *down;
    EXPECT_EQ(m.what, c.expected.what) << c.what;
    EXPECT_EQ(m.index, c.expected.index) << c.what;
    EXPECT_EQ(m.button, c.expected.button) << c.what;
    EXPECT_EQ(m.shift, c.expected.shift) << c.what;
    EXPECT_DOUBLE_EQ(m.x, c.expected.x) << c.what;
    EXPECT_DOUBLE_EQ(m.y, c.expected.y) << c.what;
  }

  // Puts the pointer in place before the log is cleared, so the click that follows brings no move
  // record into the exact list compared below.
  QTest::mouseMove(win, QPoint(35, 40));
  mouse.clear();
  QTest::mouseClick(win, Qt::LeftButton, {}, QPoint(35, 40));
  EXPECT_EQ(Names(), (std::vector<std::string>{"tile.down", "tile.up", "tile.click"}));

  mouse.clear();
  QTest::mouseMove(win, QPoint(40, 50));
  ASSERT_FALSE(mouse.empty());
  EXPECT_EQ(mouse.back().what, "tile.move") << "moves arrive without a button";
  EXPECT_EQ(mouse.back().button, 0);
  // The tile's corner is at form pixel (30, 35), so a pointer at (40, 50) is 10 across and 15
  // down, in picture box pixels.
  EXPECT_DOUBLE_EQ(mouse.back().x, 10);
  EXPECT_DOUBLE_EQ(mouse.back().y, 15);

  mouse.clear();
  QTest::mouseDClick(win, Qt::LeftButton, {}, QPoint(35, 40));
  const auto names = Names();
  EXPECT_EQ(std::count(names.begin(), names.end(), "tile.dblclick"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "tile.click"), 1) << "the second press is the double click";
  f.Hide();
}

TEST_F(QtWindowsTest, KeysReachTheFormWithWindowsKeyCodes) {
  Form f("Keys");
  f.Move(0, 0, 100 * 15, 100 * 15);
  std::vector<std::pair<int, int>> keys;
  // The handler gets the code by reference and could change it; here it only records what arrived.
  f.KeyDown = [&](int& code, int shift) { keys.push_back({code, shift}); };
  QWidget* w = ShowAndExpose(f);
  ASSERT_NE(w, nullptr);

  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    // The code is expected in Windows numbering and the shift as a sum of 1 for Shift, 2 for Ctrl
    // and 4 for Alt. A shift of -1 means it is not checked, used for the modifier keys themselves.
    // Shift with the exclamation key expects 49, the code of the digit 1, because the code names
    // the key and not the character.
    int code, shift;
  } cases[] = {
      {Qt::Key_A, Qt::NoModifier, 65, 0},        {Qt::Key_Z, Qt::NoModifier, 90, 0},
      {Qt::Key_A, Qt::ShiftModifier, 65, 1},     {Qt::Key_C, Qt::ControlModifier, 67, 2},
      {Qt::Key_C, Qt::AltModifier, 67, 4},       {Qt::Key_0, Qt::NoModifier, 48, 0},
      {Qt::Key_9, Qt::NoModifier, 57, 0},        {Qt::Key_Exclam, Qt::ShiftModifier, 49, 1},
      {Qt::Key_F1, Qt::NoModifier, 112, 0},      {Qt::Key_F6, Qt::NoModifier, 117, 0},
      {Qt::Key_F12, Qt::NoModifier, 123, 0},     {Qt::Key_Escape, Qt::NoModifier, 27, 0},
      {Qt::Key_Return, Qt::NoModifier, 13, 0},   {Qt::Key_Enter, Qt::KeypadModifier, 13, 0},
      {Qt::Key_Space, Qt::NoModifier, 32, 0},    {Qt::Key_Left, Qt::NoModifier, 37, 0},
      {Qt::Key_Up, Qt::NoModifier, 38, 0},       {Qt::Key_Right, Qt::NoModifier, 39, 0},
      {Qt::Key_Down, Qt::NoModifier, 40, 0},     {Qt::Key_Tab, Qt::NoModifier, 9, 0},
      {Qt::Key_Backspace, Qt::NoModifier, 8, 0}, {Qt::Key_Delete, Qt::NoModifier, 46, 0},
      {Qt::Key_Alt, Qt::NoModifier, 18, -1},     {Qt::Key_Control, Qt::NoModifier, 17, -1},
      {Qt::Key_Shift, Qt::NoModifier, 16, -1},
  };
  for (const auto& c : cases) {
    keys.clear();
    QTest::keyClick(w, c.key, c.mods);  // a modifier goes down first, as on a keyboard
    ASSERT_FALSE(keys.empty()) << "key " << c.code;
    // The last record is the key under test: with a modifier held, the modifier's own key-down may
    // have been recorded before it.
    EXPECT_EQ(keys.back().first, c.code);
    if (c.shift >= 0) {
      EXPECT_EQ(keys.back().second, c.shift) << "key " << c.code;
    }
  }
  keys.clear();
  QTest::keyClick(w, Qt::Key_VolumeUp);
  EXPECT_TRUE(keys.empty()) << "a key without a code reaches no handler";
  f.Hide();
}

TEST_F(QtWindowsTest, TypingIntoATextBoxReachesItsHandlersAndItsText) {
  Form f("Typing");
  f.Move(0, 0, 200 * 15, 100 * 15);
  auto& box = AddPx(f, std::make_unique<TextBox>("Chat", 2), 10, 10, 120, 24);
  std::vector<std::string> log;
  // With preview on, the form's handler runs before the box's for the same key, and the log below
  // checks that order key by key.
  f.SetKeyPreview(true);
  f.KeyDown = [&](int& code, int) { log.push_back("form " + std::to_string(code)); };
  box.KeyDown = [&](int i, int& code, int) { log.push_back("box" + std::to_string(i) + " " + std::to_string(code)); };
  box.KeyPress = [&](int i, int& ascii) { log.push_back("press" + std::to_string(i) + " " + std::to_string(ascii)); };
  int changes = 0;
  box.Change = [&](int) { ++changes; };
  ShowAndExpose(f);
  box.SetFocus();
  auto* edit = qobject_cast<QLineEdit*>(qtb::WidgetOf(box));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->window()->focusWidget(), edit) << "the model's focus is the editor's";

  QTest::keyClicks(edit, "ab");
  EXPECT_EQ(box.Text(), "ab");
  EXPECT_EQ(changes, 2);
  QTest::keyClick(edit, Qt::Key_Return);
  // As expected here, the letters reach both KeyDown handlers with their key codes (65 for a typed
  // a), while KeyPress is logged for Return alone.
  EXPECT_EQ(log,
            (std::vector<std::string>{"form 65", "box2 65", "form 66", "box2 66", "form 13", "box2 13", "press2 13"}));

  // Set by the program: shown, and no second Change comes back from the editor.
  box.SetText("你好");
  RepaintVisibleWindows();
  EXPECT_EQ(edit->text(), QString::fromUtf8("你好"));
  // Two changes came from typing and the third from SetText itself. A fourth would mean the editor
  // had reported the program's own text back as if the user had typed it.
  EXPECT_EQ(changes, 3);

  box.SetText("");
  box.SetMaxLength(3);
  RepaintVisibleWindows();
  QTest::keyClicks(edit, "wxyz");
  EXPECT_EQ(box.Text(), "wxy") << "typing stops at MaxLength";

  box.SetLocked(true);
  RepaintVisibleWindows();
  QTest::keyClicks(edit, "q");
  EXPECT_EQ(box.Text(), "wxy") << "a locked box takes no typing";

  box.SetLocked(false);
  // Zero lifts the limit: the box holds three characters already and takes a fourth below.
  box.SetMaxLength(0);
  box.SetMultiLine(true);
  // The widget is asked for again because a QLineEdit cannot show several lines and another editor
  // takes its place. The earlier edit pointer must not be used past this point, and the focus has
  // to be set again for the new editor.
  auto* multi = qobject_cast<QTextEdit*>(qtb::WidgetOf(box));
  ASSERT_NE(multi, nullptr) << "a multi-line box is a multi-line editor";
  EXPECT_EQ(multi->toPlainText(), QString("wxy"));
  box.SetFocus();
  QTest::keyClicks(multi, "z");
  EXPECT_EQ(box.Text(), "wxyz");
  f.Hide();
}

TEST_F(QtWindowsTest, EditorsShowTheModelsLook) {
  Form f("Look");
  f.Move(0, 0, 200 * 15, 200 * 15);
  auto& box = AddPx(f, std::make_unique<TextBox>("Box"), 10, 10, 120, 24);
  auto& list = AddPx(f, std::make_unique<ListBox>("List"), 10, 50, 120, 80);
  ShowAndExpose(f);

  // The look is changed after the window is shown, so it has to reach editors that already exist
  // and not just be applied when they are made.
  box.SetForeColor({200, 0, 0});
  box.SetBackColor({0, 0, 50});
  box.SetFont({"宋体", 14, true, false, false});
  list.SetBackColor({0, 60, 0});
  list.Move(20 * 15, 60 * 15, 100 * 15, 70 * 15);
  QWidget* e = qtb::WidgetOf(box);
  QWidget* l = qtb::WidgetOf(list);
  ASSERT_NE(e, nullptr);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(e->palette().color(QPalette::Text), QColor(200, 0, 0));
  EXPECT_EQ(e->palette().color(QPalette::Base), QColor(0, 0, 50));
  EXPECT_TRUE(e->font().bold());
  EXPECT_DOUBLE_EQ(e->font().pointSizeF(), 14);
  EXPECT_EQ(l->palette().color(QPalette::Base), QColor(0, 60, 0));
  EXPECT_EQ(l->geometry(), QRect(20, 60, 100, 70)) << "twips to pixels";
  const QImage shot = Render(f);  // a shown window renders with its editors' look
  // Both probes hit areas without text: the list has no lines and covers x 20 to 119 and y 60 to
  // 129, and the box is empty. What they read is therefore the background colour alone.
  EXPECT_EQ(shot.pixelColor(60, 120).rgb(), QColor(0, 60, 0).rgb());
  EXPECT_EQ(shot.pixelColor(120, 20).rgb(), QColor(0, 0, 50).rgb());

  box.SetEnabled(false);
  list.SetVisible(false);
  RepaintVisibleWindows();
  EXPECT_FALSE(e->isEnabled());
  EXPECT_TRUE(l->isHidden());
  f.Hide();
}

TEST_F(QtWindowsTest, ListBoxFollowsTheModelAndReportsSelectionAndClicks) {
  Form f("Lists");
  f.Move(0, 0, 200 * 15, 200 * 15);
  auto& list = AddPx(f, std::make_unique<ListBox>("Sysmsg", 3), 10, 10, 150, 150);
  for (const char* s : {"东", "南", "西", "北"}) list.AddItem(s);
  // Set before the handlers are attached, so this selection leaves nothing in the log; the widget
  // must still start on row 2.
  list.SetListIndex(2);
  std::vector<std::string> log;
  list.SelectionChanged = [&](int i) {
    log.push_back("select" + std::to_string(i) + " " + std::to_string(list.ListIndex()));
  };
  list.Click = [&](int i) { log.push_back("click" + std::to_string(i)); };
  list.DblClick = [&](int i) { log.push_back("dblclick" + std::to_string(i)); };
  ShowAndExpose(f);
  auto* lw = qobject_cast<QListWidget*>(qtb::WidgetOf(list));
  ASSERT_NE(lw, nullptr);
  ASSERT_EQ(lw->count(), 4);
  EXPECT_EQ(lw->item(3)->text(), QString::fromUtf8("北"));
  EXPECT_EQ(lw->currentRow(), 2);

  // Item rectangles are in the viewport's coordinates, which is why the clicks go to the viewport
  // and not to the list widget.
  const QPoint second = lw->visualItemRect(lw->item(1)).center();
  QTest::mouseClick(lw->viewport(), Qt::LeftButton, {}, second);
  EXPECT_EQ(list.ListIndex(), 1);
  // The selection is reported before the click, and the model's index is already the new one when
  // the handler reads it.
  EXPECT_EQ(log, (std::vector<std::string>{"select3 1", "click3"}));
  log.clear();
  QTest::mouseDClick(lw->viewport(), Qt::LeftButton, {}, second);
  EXPECT_EQ(std::count(log.begin(), log.end(), "dblclick3"), 1);

  // Taking one line off the front and adding one at the end leaves the count at 4, so a widget
  // that followed the count alone would keep stale lines. The texts at both ends are checked for
  // that reason.
  list.RemoveItem(0);
  list.AddItem("中");
  RepaintVisibleWindows();
  ASSERT_EQ(lw->count(), 4);
  EXPECT_EQ(lw->item(0)->text(), QString::fromUtf8("南"));
  EXPECT_EQ(lw->item(3)->text(), QString::fromUtf8("中"));
  log.clear();
  list.Clear();
  RepaintVisibleWindows();
  EXPECT_EQ(lw->count(), 0);
  EXPECT_EQ(lw->currentRow(), -1);
  EXPECT_TRUE(log.empty()) << "the model's own changes are not reported back as the user's";

  for (int i = 0; i < 40; ++i) list.AddItem("line " + std::to_string(i));
  list.SetTopIndex(25);
  RepaintVisibleWindows();
  // A point a few pixels inside the top left corner, so it falls on whichever line is shown first.
  EXPECT_EQ(lw->indexAt(QPoint(5, 3)).row(), 25) << "the top item is the model's TopIndex";
  // Back at the first line, also after the user has scrolled the view away
  // from it: the next change of the lines shows the first line on top again.
  list.SetTopIndex(0);
  RepaintVisibleWindows();
  EXPECT_EQ(lw->indexAt(QPoint(5, 3)).row(), 0);
  // Scrolls the widget alone, as the user would; the model's TopIndex stays 0, and the next added
  // line must bring the view back to it.
  lw->verticalScrollBar()->setValue(lw->verticalScrollBar()->maximum());
  list.AddItem("line 40");
  RepaintVisibleWindows();
  EXPECT_EQ(lw->indexAt(QPoint(5, 3)).row(), 0) << "the top item is the model's TopIndex, not the user's scrolling";
  f.Hide();
}

// The list box measures its lines from its font alone; what it shows must be
// what Qt's own delegate, which shapes each line to measure it, shows.
TEST_F(QtWindowsTest, ListBoxLinesLookAsQtsOwnDelegateLaysThemOut) {
  Form f("Lines");
  f.Move(0, 0, 240 * 15, 200 * 15);
  auto& list = AddPx(f, std::make_unique<ListBox>("Chat", 1), 10, 10, 160, 170);
  // Picked to upset a height taken from the font alone: an empty line, Latin, Chinese and mixed
  // text, a line wider than the box, and punctuation that may reach above or below the letters.
  const char* lines[] = {"正在连接服务器...",
                         "",
                         "Quorrin: 1234567890 abc",
                         "【系统】东风 南风 西风 北风 红中 发财 白板 一直说下去",
                         "x",
                         "剩余 83 张",
                         "#$%&'()*+,-./:;<=>?@[]^_`{|}~"};
  // 21 lines, so the list has more than a few rows whose small height errors would add up and
  // shift everything below them.
  for (int round = 0; round < 3; ++round)
    for (const char* s : lines) list.AddItem(s);
  list.SetListIndex(3);  // a long line, selected
  for (const double points : {9.0, 10.5, 14.0}) {
    plat::Font font;
    font.points = points;
    list.SetFont(font);
    ShowAndExpose(f);
    RepaintVisibleWindows();
    auto* lw = qobject_cast<QListWidget*>(qtb::WidgetOf(list));
    ASSERT_NE(lw, nullptr);
    const QImage ours = lw->grab().toImage();
    // Kept so that it can be put back: setting another delegate neither deletes the old one nor
    // takes over the new one.
    QAbstractItemDelegate* mine = lw->itemDelegate();
    QStyledItemDelegate qts;
    lw->setItemDelegate(&qts);
    // Item sizes are cached by the view, so it has to lay its lines out again after a delegate
    // change, or the picture and heights would still come from the earlier one.
    lw->doItemsLayout();
    const QImage theirs = lw->grab().toImage();
    std::vector<int> heights;
    for (int i = 0; i < lw->count(); ++i) heights.push_back(lw->visualItemRect(lw->item(i)).height());
    // Must happen before the local delegate goes out of scope at the end of this round, or the
    // list would be left with a dangling pointer. The heights read before this are Qt's; those
    // compared after it are the list's own.
    lw->setItemDelegate(mine);
    lw->doItemsLayout();
    for (int i = 0; i < lw->count(); ++i)
      EXPECT_EQ(lw->visualItemRect(lw->item(i)).height(), heights[i]) << points << " pt, line " << i;
    // The selected line is wider than the box, and the view must not have scrolled sideways to
    // show more of it.
    EXPECT_EQ(lw->horizontalScrollBar()->value(), 0);
    EXPECT_TRUE(ours == theirs) << points << " pt: the list is painted otherwise than with Qt's own delegate";
  }
  f.Hide();
}

TEST_F(QtWindowsTest, WorkAfterTheFirstPaintRunsOnceFromTheLoopAfterThatPaint) {
  Form f("Painted");
  f.Move(0, 0, 100 * 15, 80 * 15);
  std::vector<std::string> log;
  f.AfterFirstPaint([&] { log.push_back("first"); });
  Pump();
  EXPECT_TRUE(log.empty()) << "a window never shown is never painted";
  f.Show();
  QWidget* w = qtb::WidgetOf(f);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  // Gives the loop up to 50 turns of 10 ms, about half a second, and stops as soon as the work has
  // run.
  for (int i = 0; i < 50 && log.empty(); ++i) QTest::qWait(10);
  EXPECT_EQ(log, (std::vector<std::string>{"first"}));
  // The window has been painted by now, so there is no first paint left to wait for; the work must
  // still be put off to the loop and not run inside this call.
  f.AfterFirstPaint([&] { log.push_back("later"); });
  EXPECT_EQ(log.size(), 1u) << "from the loop, not from inside the call";
  Pump();
  // Forces one more paint at once, to show that finished work is not run again by later paints.
  w->repaint();
  Pump();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "later"})) << "each runs once";
  f.Hide();
}

TEST_F(QtWindowsTest, WindowFollowsTheFormAndReportsTheDesktopsRequests) {
  Form f("State");
  f.Move(100 * 15, 80 * 15, 300 * 15, 200 * 15);
  std::vector<int> states;
  f.WindowStateChanged = [&](int s) { states.push_back(s); };
  int closeRequests = 0;
  f.QueryClose = [&] { ++closeRequests; };
  QWidget* w = ShowAndExpose(f);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_EQ(w->geometry(), QRect(100, 80, 300, 200));

  // The form's own change must reach the widget before the call returns, so there is no Pump here.
  // Changes made on the widget, as the desktop makes them, travel back as events and need one.
  f.SetWindowState(kWindowMinimized);
  EXPECT_TRUE(w->isMinimized());
  w->showNormal();  // as the desktop restores it
  Pump();
  EXPECT_EQ(f.WindowState(), kWindowNormal);
  w->showMinimized();
  Pump();
  EXPECT_EQ(f.WindowState(), kWindowMinimized);
  f.SetWindowState(kWindowNormal);
  EXPECT_FALSE(w->isMinimized());
  // Two changes by the program and two by the desktop give four reports. An extra entry would mean
  // that a change had been echoed back by the other side.
  EXPECT_EQ(states, (std::vector<int>{kWindowMinimized, kWindowNormal, kWindowMinimized, kWindowNormal}));

  // close() returns false when the close event is refused: the form's QueryClose handler runs once
  // and the window stays up until the program hides it.
  EXPECT_FALSE(w->close()) << "the close request is the game's to answer";
  EXPECT_EQ(closeRequests, 1);
  EXPECT_TRUE(w->isVisible());

  f.SetCaption("Velmora 麻将");
  f.SetOpacity(102);
  f.SetShapeMask({{0, 0, 10, 5}, {2, 5, 6, 5}});
  // Qt hides a window when its flags change, so it has to be shown again afterwards. The title,
  // opacity and mask were set before this and are checked after it, so they must survive the
  // change too.
  f.SetStayOnTop(true);
  f.Move(40 * 15, 30 * 15, 120 * 15, 90 * 15);
  Pump();
  EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Velmora 麻将"));
  // 102 of 255 is 0.4; the tolerance leaves room for rounding where the platform stores opacity
  // more coarsely.
  EXPECT_NEAR(w->windowOpacity(), 102 / 255.0, 0.01);
  EXPECT_EQ(w->mask(), QRegion(0, 0, 10, 5) + QRegion(2, 5, 6, 5));
  EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(w->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(w->isVisible()) << "still shown after its flags changed";
  EXPECT_EQ(w->geometry(), QRect(40, 30, 120, 90));
  // An empty list takes the mask away and gives the full rectangle back; it does not mean a window
  // with nothing visible.
  f.SetShapeMask({});
  EXPECT_TRUE(w->mask().isEmpty());
  f.Hide();
  EXPECT_FALSE(w->isVisible());
}

TEST_F(QtWindowsTest, EveryOtherFormIsAToolWindowOwnedByTheMainWindow) {
  Form table("Table");
  table.Move(0, 0, 400 * 15, 300 * 15);
  Form board("Board");
  board.Move(50 * 15, 50 * 15, 100 * 15, 80 * 15);
  EXPECT_EQ(board.Owner(), nullptr) << "no main window yet";
  // Ownership follows the main window of the moment: the board was made before there was one, yet
  // it reports the table as its owner from here on.
  SetMainWindow(&table);
  EXPECT_EQ(table.Owner(), nullptr);
  EXPECT_EQ(board.Owner(), &table);
  QWidget* tw = ShowAndExpose(table);
  QWidget* bw = ShowAndExpose(board);
  ASSERT_TRUE(tw && bw);
  EXPECT_EQ(tw->windowType(), Qt::Window);
  EXPECT_EQ(bw->windowType(), Qt::Tool);
  EXPECT_TRUE(bw->windowFlags().testFlag(Qt::FramelessWindowHint));
  ASSERT_NE(bw->windowHandle(), nullptr);
  // The owner is checked on the native windows, as that link is what the desktop uses to keep a
  // tool window above its owner and minimise the two together.
  EXPECT_EQ(bw->windowHandle()->transientParent(), tw->windowHandle());

  // New flags make a new native window: it is owned as well once shown again.
  board.SetStayOnTop(true);
  Pump();
  EXPECT_EQ(bw->windowType(), Qt::Tool);
  EXPECT_TRUE(bw->isVisible());
  EXPECT_EQ(bw->windowHandle()->transientParent(), tw->windowHandle());

  // The desktop minimises an owned window with its owner: the form keeps its
  // own state and no change of it shows the window alone meanwhile.
  table.SetWindowState(kWindowMinimized);
  bw->showMinimized();
  Pump();
  EXPECT_EQ(board.WindowState(), kWindowNormal);
  board.Move(60 * 15, 50 * 15);
  Pump();
  EXPECT_TRUE(bw->isMinimized()) << "shown again with its owner, not before";
  table.SetWindowState(kWindowNormal);
  // The table is a local of this test, so it must stop being the main window before it is
  // destroyed, or later forms would have a dead owner.
  SetMainWindow(nullptr);
}

TEST_F(QtWindowsTest, DraggingTheStripMovesTheWindowAndTheForm) {
  Form f("Drag");
  f.Move(100 * 15, 100 * 15, 200 * 15, 100 * 15);
  auto& strip = AddPx(f, std::make_unique<Label>("LbMove"), 0, 0, 200, 20);
  int clicks = 0;
  strip.MouseDown = [&](int, const MouseArgs& a) {
    // The drag starts from inside the strip's own press handler, so the press has already been
    // given to the strip when the window begins to move.
    if (a.button == kLeftButton) f.BeginUserMove();
  };
  strip.Click = [&](int) { ++clicks; };
  QWidget* w = ShowAndExpose(f);
  ASSERT_NE(w, nullptr);

  // The program moves it twice in a row (a balloon parked, then placed): the
  // desktop's late reports of the first move do not move the form back.
  f.Move(-200 * 15, 100 * 15);
  f.Move(120 * 15, 90 * 15);
  Pump();
  EXPECT_EQ(w->pos(), QPoint(120, 90));
  EXPECT_DOUBLE_EQ(f.Left(), 120 * 15);
  EXPECT_DOUBLE_EQ(f.Top(), 90 * 15);

  w->move(150, 120);  // as the desktop moves it
  Pump();
  EXPECT_DOUBLE_EQ(f.Left(), 150 * 15);
  EXPECT_DOUBLE_EQ(f.Top(), 120 * 15);

  QWindow* win = w->windowHandle();
  QTest::mousePress(win, Qt::LeftButton, {}, QPoint(10, 5));
  // The press was at (10, 5), so a pointer at (40, 25) is a drag of 30 by 20 pixels and takes the
  // window from (150, 120) to (180, 140).
  QTest::mouseMove(win, QPoint(40, 25));
  Pump();
  // The pointer is still at global (190, 145), but the window has moved under it, so the window
  // position must be worked out again: with the window at (180, 140) it is (10, 5) once more.
  QTest::mouseRelease(win, Qt::LeftButton, {}, w->mapFromGlobal(QPoint(150 + 40, 120 + 25)));
  Pump();
  EXPECT_EQ(w->pos(), QPoint(180, 140));
  EXPECT_DOUBLE_EQ(f.Left(), 180 * 15);
  EXPECT_DOUBLE_EQ(f.Top(), 140 * 15);
  EXPECT_EQ(clicks, 0) << "a drag is no click";
  // The press captured the mouse for the strip; the drag must end that capture, or later mouse
  // events would go on to the strip.
  EXPECT_EQ(f.Captured(), nullptr);
  f.Hide();
}

TEST_F(QtWindowsTest, PointerAndToolTipFollowTheControlUnderTheMouse) {
  Form f("Pointer");
  f.Move(0, 0, 200 * 15, 100 * 15);
  // The picture belongs to the form, and a control whose pointer is set to custom shows it; the
  // second case below relies on this.
  f.SetMouseIcon(Solid(16, 16, kRed));
  auto& hand = AddPx(f, std::make_unique<Image>("Hand"), 0, 0, 20, 20);
  hand.SetMousePointer(kPointerSizeAll);
  hand.SetToolTipText("出牌");
  auto& custom = AddPx(f, std::make_unique<Image>("Custom"), 30, 0, 20, 20);
  custom.SetMousePointer(kPointerCustom);
  custom.SetToolTipText("<b>bold</b>");
  auto& pic = AddPx(f, std::make_unique<PictureBox>("Pic"), 60, 0, 60, 60);
  pic.SetMousePointer(kPointerSizeAll);
  AddPx(pic, std::make_unique<Image>("InPic"), 5, 5, 20, 20);
  QWidget* w = ShowAndExpose(f);
  ASSERT_NE(w, nullptr);
  QWindow* win = w->windowHandle();

  struct Case {
    const char* what;
    QPoint at;
    Qt::CursorShape shape;
  } cases[] = {
      {"four-way move pointer", {5, 5}, Qt::SizeAllCursor},
      {"the form's own pointer picture", {35, 5}, Qt::BitmapCursor},
      {"the form: arrow", {150, 50}, Qt::ArrowCursor},
      {"an image in a picture box shows the box's pointer", {70, 10}, Qt::SizeAllCursor},
  };
  for (const auto& c : cases) {
    QTest::mouseMove(win, c.at);
    // childAt is null where no child widget lies. Images are painted and have no widget of their
    // own, so over one on the form the cursor is read from the window, and over one in a picture
    // box from the box.
    QWidget* under = w->childAt(c.at);
    if (!under) under = w;
    EXPECT_EQ(under->cursor().shape(), c.shape) << c.what;
  }

  // Sends the help event straight to the window, which avoids waiting for the hover delay, and
  // reads what was shown as soon as the call returns. The result is empty when no tooltip is
  // visible.
  auto tipAt = [&](QPoint at) {
    QHelpEvent e(QEvent::ToolTip, at, w->mapToGlobal(at));
    QCoreApplication::sendEvent(w, &e);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  };
  EXPECT_TRUE(tipAt({5, 5}).contains(QString::fromUtf8("出牌")));
  const QString markup = tipAt({35, 5});
  EXPECT_TRUE(markup.contains("&lt;b&gt;")) << "a tooltip is shown as plain text: " << markup.toStdString();
  f.Hide();
}

// Counts the paint events of a widget and where they painted.
struct PaintSpy : QObject {
  int paints = 0;
  QRegion painted;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) {
      ++paints;
      painted += static_cast<QPaintEvent*>(e)->region();
    }
    // Lets the event go on to the widget; returning true would swallow the paint and leave the
    // widget unpainted.
    return false;
  }
};

TEST_F(QtWindowsTest, RepaintBeforeASleepPaintsAtOnceAndRunsNoOtherEvent) {
  Form f("Sleep");
  f.Move(0, 0, 100 * 15, 100 * 15);
  QWidget* w = ShowAndExpose(f);
  ASSERT_NE(w, nullptr);
  PaintSpy spy;
  w->installEventFilter(&spy);
  bool otherEventRan = false;
  // Stands for any other work waiting in the loop. It must not run during the repaint, since that
  // would let handlers run in the middle of a caller that only wants to paint and then sleep. The
  // Pump afterwards shows that the work was really pending.
  QTimer::singleShot(0, [&] { otherEventRan = true; });
  f.SetBackColor({10, 20, 30});
  RepaintVisibleWindows();
  EXPECT_GT(spy.paints, 0);
  EXPECT_FALSE(otherEventRan);
  Pump();
  EXPECT_TRUE(otherEventRan);
  w->removeEventFilter(&spy);
  f.Hide();
}

TEST_F(QtWindowsTest, AChangeRepaintsOnlyItsOwnArea) {
  Form f("Dirty");
  f.Move(0, 0, 400 * 15, 300 * 15);
  auto& pic = AddPx(f, std::make_unique<PictureBox>("Pic1"), 0, 0, 400, 300);
  auto& tile = AddPx(pic, std::make_unique<Image>("Tile"), 10, 10, 0, 0);
  tile.SetPicture(Solid(20, 20, kRed));
  QWidget* w = ShowAndExpose(f);
  ASSERT_NE(w, nullptr);
  QWidget* surface = qtb::WidgetOf(pic);
  ASSERT_NE(surface, nullptr);
  PaintSpy spy;
  // Installed after the window has settled, so the paints of showing it are not counted.
  surface->installEventFilter(&spy);
  tile.Move(30, 10);
  Pump();
  surface->removeEventFilter(&spy);
  EXPECT_GT(spy.paints, 0);
  const QRect painted = spy.painted.boundingRect();
  // The 20-pixel tile goes from x 10 to x 30, so its old and new places together are exactly the
  // 40 by 20 rectangle at (10, 10).
  EXPECT_TRUE(painted.contains(QRect(10, 10, 40, 20))) << "old and new place";
  // The bound is 6000 pixels where 800 are needed: loose enough for a margin, far below the 120000
  // of the whole surface.
  EXPECT_LT(painted.width() * painted.height(), 400 * 300 / 20) << "not the whole window";
  f.Hide();
}

TEST_F(QtWindowsTest, ShowingHidingOrMovingAControlFarRepaintsOnlyItsPlacesAndPaintsThemRight) {
  Form f("Partial");
  f.Move(0, 0, 400 * 15, 300 * 15);
  auto& pic = AddPx(f, std::make_unique<PictureBox>("Pic1"), 0, 0, 400, 300);
  pic.SetBackColor({0, 0, 128});
  auto& tile = AddPx(pic, std::make_unique<Image>("Tile"), 10, 10, 0, 0);
  tile.SetPicture(Solid(20, 20, kRed));
  // Half-transparent glass over the whole table: every repainted area shows
  // through it, so an area painted twice would come out darker.
  auto& glass = AddPx(pic, std::make_unique<Image>("Glass"), 0, 0, 400, 300);
  glass.SetStretch(true);
  glass.SetPicture(Solid(4, 4, QColor(0, 255, 0, 128)));
  QWidget* w = ShowAndExpose(f);
  ASSERT_NE(w, nullptr);
  QWidget* surface = qtb::WidgetOf(pic);
  ASSERT_NE(surface, nullptr);

  struct Case {
    const char* what;
    std::function<void()> change;
    std::vector<QRect> places;  // what must be repainted
  };
  // The order matters: each case starts from where the one before left the tile, so it has to be
  // shown again at (10, 10) before it is moved away.
  const std::vector<Case> cases = {
      {"hidden", [&] { tile.SetVisible(false); }, {QRect(10, 10, 20, 20)}},
      {"shown", [&] { tile.SetVisible(true); }, {QRect(10, 10, 20, 20)}},
      {"moved far", [&] { tile.Move(350 * 1.0, 250); }, {QRect(10, 10, 20, 20), QRect(350, 250, 20, 20)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PaintSpy spy;
    surface->installEventFilter(&spy);
    c.change();
    Pump();
    surface->removeEventFilter(&spy);
    QRegion want;
    for (const QRect& r : c.places) want += r;
    EXPECT_TRUE((want - spy.painted).isEmpty()) << "every place that changed is repainted";
    long long area = 0;
    // The rectangles of a region do not overlap, so their sum is the true painted area. A bounding
    // rectangle would be wrong for the far move, where it spans about 360 by 260 pixels between
    // two small places.
    for (const QRect& r : spy.painted) area += qint64(r.width()) * r.height();
    // Allows 1152 pixels for each place where 400 are needed. Joining the two places of the far
    // move into one rectangle would take over 90000 and fail.
    EXPECT_LE(area, 2 * 24 * 24 * qint64(c.places.size())) << "and little else";
    // What the window shows now, painted bit by bit, is what a full paint gives.
    const QImage shown = w->screen()->grabWindow(w->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage full = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), full.size());
    EXPECT_TRUE(shown == full);
  }
  f.Hide();
}

TEST_F(QtWindowsTest, MessageBoxAsksOnlyWhenSomeoneCanAnswer) {
  // The result is null when the variable was not set, which the end of the test uses to tell unset
  // from set but empty when it restores the environment.
  const QByteArray saved = qgetenv("MJ_NONINTERACTIVE");
  struct Seen {
    bool shown = false;
    QString title, text;
    Qt::TextFormat format = Qt::AutoText;
  } seen;
  // Must be called before MsgBox, which blocks until it is answered: the timer then fires inside
  // the box's own event loop, notes what is shown and presses the button. A box without that
  // button is rejected instead, so the test cannot hang on it.
  auto answerWith = [&](QMessageBox::StandardButton button) {
    QTimer::singleShot(0, [&seen, button] {
      for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(top);
        if (!box || !box->isVisible()) continue;
        seen.shown = true;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.format = box->textFormat();
        if (QAbstractButton* b = box->button(button))
          b->click();
        else
          box->reject();
      }
    });
  };

  qputenv("MJ_NONINTERACTIVE", "1");
  answerWith(QMessageBox::No);
  EXPECT_EQ(MsgBox("<b>不能连接</b>", kMbYesNo, "提示"), kIdYes) << "the default answer, at once";
  // Runs the answer that is still queued, so that it finds no box here and cannot press a button
  // in the first case below.
  Pump();
  EXPECT_FALSE(seen.shown);

  qunsetenv("MJ_NONINTERACTIVE");
  struct Case {
    int buttons;
    QMessageBox::StandardButton press;
    int expected;
  } cases[] = {
      {kMbOk, QMessageBox::Ok, kIdOk},
      {kMbOkCancel, QMessageBox::Ok, kIdOk},
      {kMbOkCancel, QMessageBox::Cancel, kIdCancel},
      {kMbYesNo, QMessageBox::Yes, kIdYes},
      {kMbYesNo, QMessageBox::No, kIdNo},
  };
  for (const auto& c : cases) {
    // Forgets the previous box, so a case in which nothing is shown cannot pass on old values.
    seen = Seen{};
    answerWith(c.press);
    EXPECT_EQ(MsgBox("<b>不能连接</b>", c.buttons, "提示"), c.expected) << "buttons " << c.buttons;
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.title, QString::fromUtf8("提示"));
    EXPECT_EQ(seen.text, QString::fromUtf8("<b>不能连接</b>"));
    EXPECT_EQ(seen.format, Qt::PlainText) << "text from the server is never markup";
  }
  if (saved.isNull())
    qunsetenv("MJ_NONINTERACTIVE");
  else
    qputenv("MJ_NONINTERACTIVE", saved);
}

TEST_F(QtWindowsTest, ScreenSizeComesFromThePrimaryScreen) {
  EXPECT_EQ(ScreenWidthPx(), 1280);
  EXPECT_EQ(ScreenHeightPx(), 1024);
}

// Without the browser module (none beside a test program) every load fails
// once the caller is done; a view that goes before that is not told.
TEST(QtWebViews, AFailedLoadIsReportedToALivingViewOnlyOnceTheCallerIsDone) {
  // This test does not use the fixture, so it makes sure of the application itself.
  testsupport::OffscreenApp();
  int gone = 0, kept = 0;
  {
    // Destroyed at the end of this block, before the loop has had a chance to run, so its failure
    // is still pending when the view goes and must then be dropped. The counters are declared
    // outside and outlive both views.
    auto view = std::make_unique<WebView>("WebView1");
    view->NavigateError = [&gone] { ++gone; };
    view->Navigate("http://banner.example/");
  }
  WebView view("WebView2");
  view.NavigateError = [&kept] { ++kept; };
  view.Navigate("http://banner.example/");
  // Navigate must not call the handler from inside itself; the failure arrives through the event
  // loop that runs next.
  EXPECT_EQ(kept, 0);
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(kept, 1);
  EXPECT_EQ(gone, 0);
}

// An auto-sized label is as wide as Qt measures its caption, so a long value
// is drawn whole on one line.
TEST_F(QtWindowsTest, AnAutoSizedLabelShowsItsWholeCaptionOnOneLine) {
  Form f("AutoSize");
  f.Move(0, 0, 400 * 15, 80 * 15);
  f.SetBackColor({0, 0, 128});
  auto& label = AddPx(f, std::make_unique<Label>("Inf"), 10, 10, 118, 22);
  const std::string text = "黑龙江省哈尔滨市道里区";
  label.SetFont({"宋体", 12, false, false, false});
  label.SetForeColor({255, 255, 255});
  // Set before the caption, so it is the new text that must make the label measure itself again;
  // its starting width of 118 pixels must not remain.
  label.SetAutoSize(true);
  label.SetCaption(text);
  // Measures with the font Qt really uses for the label, so the bounds follow whatever font the
  // machine substitutes.
  const QFontMetricsF metrics(qtb::QFontOf(label.Font()));
  const double advance = metrics.horizontalAdvance(QString::fromStdString(text));
  EXPECT_GE(label.Width() / 15, advance);
  EXPECT_LE(label.Width() / 15, advance + 2);
  EXPECT_LE(label.Height() / 15, metrics.height() + 2);

  const QImage img = Render(f);
  int rightmost = -1, lowest = -1;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (QColor(img.pixel(x, y)).lightness() > 160) {
        // A pixel counts as text when its lightness is over 160. The form's blue has 64 and the
        // white letters 255, so faint edges of the glyphs may be missed but the background is
        // never counted.
        rightmost = std::max(rightmost, x);
        lowest = std::max(lowest, y);
      }
  // The caption starts at x = 10 and ends at 10 + advance; the ink may stop up to 16 pixels short
  // of that, for the blank margin of the last character. With nothing drawn the value would still
  // be -1 and fail here.
  EXPECT_GT(rightmost, 10 + advance - 16) << "the last character is drawn";
  EXPECT_LT(lowest, 10 + metrics.height() + 2) << "on one line";
}

}  // namespace
