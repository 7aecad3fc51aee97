/*
 * Builds a small form on the virtual platform and checks how controls find the pointer, pass on
 * input and take their sizes. The form is measured in twips, 15 to a pixel, while controls inside
 * the picture box are measured in pixels, so many expected values depend on which container holds
 * the control. Events are driven straight through the form's delivery calls, and handlers append
 * to a local log whose exact order is then compared. Each test gets a fresh form and picture box
 * from the fixture.
 */
#include <gtest/gtest.h>

#include "platform/controls.h"
#include "platform/errors.h"
#include "support/fake_pictures.h"
#include "support/virtual_platform.h"

using namespace plat;

// The form owns the picture box, and pic1 only points into it, so it is valid no longer than the
// form. The box sits at 0,0 and fills the form, which makes a pixel position inside it the same as
// the form's position divided by 15.
class ControlsTest : public testsupport::PlatformFixture {
 protected:
  void SetUp() override {
    PlatformFixture::SetUp();
    // Both sizes differ from the 41 x 57 and 10 x 10 set by hand in the stretch test, so a width
    // there shows whether the picture or the Move decided it.
    pictures.Add("GIF", "300", 52, 59);
    pictures.Add("GIF", "301", 20, 30);
    form = std::make_unique<Form>("MainForm");
    form->Move(0, 0, 1024 * 15, 768 * 15);
    pic1 = &form->Add(std::make_unique<PictureBox>("Pic1"));
    pic1->Move(0, 0, 1024 * 15, 768 * 15);
  }
  testsupport::FakePictures pictures;
  std::unique_ptr<Form> form;
  PictureBox* pic1 = nullptr;
};

TEST_F(ControlsTest, HitTestPicksTheTopmostVisibleEnabledControl) {
  auto& a = pic1->Add(std::make_unique<Image>("A"));
  auto& b = pic1->Add(std::make_unique<Image>("B"));
  auto& l = pic1->Add(std::make_unique<Label>("L"));
  auto& list = pic1->Add(std::make_unique<ListBox>("List"));
  a.Move(10, 10, 100, 100);
  b.Move(50, 50, 100, 100);
  l.Move(0, 0, 20, 20);
  list.Move(140, 140, 30, 30);
  // The cases run in order on the same controls and each arrangement stays in force for the later
  // ones: b is still hidden when a is disabled, which is why the point 60,60 then falls through to
  // the table area. Moving a case changes what the following ones test.
  struct Case {
    const char* what;
    std::function<void()> arrange;
    double x, y;
    Control* expected;
  } cases[] = {
      {"overlap: later on top", [] {}, 60, 60, &b},
      {"only a", [] {}, 20, 20, &a},
      {"bring a to front", [&] { a.ZOrder(0); }, 60, 60, &a},
      {"send a to back", [&] { a.ZOrder(1); }, 60, 60, &b},
      {"hidden b", [&] { b.SetVisible(false); }, 60, 60, &a},
      {"disabled a under hidden b: the table area itself", [&] { a.SetEnabled(false); }, 60, 60, pic1},
      {"uncovered area of the table", [] {}, 500, 500, pic1},
      {"label", [] {}, 5, 5, &l},
      {"windowed above windowless even when sent back",
       [&] {
         // With b visible again, 145,145 lies in both b (50 to 150) and the list (140 to 170), so
         // the list has to win by its kind and not by its place in the order.
         b.SetVisible(true);
         list.ZOrder(1);
       },
       145, 145, &list},
  };
  for (auto& c : cases) {
    c.arrange();
    EXPECT_EQ(form->HitTest(c.x * 15, c.y * 15), c.expected) << c.what;
  }
}

TEST_F(ControlsTest, MouseEventsGoToTheControlWithItsIndexAndLocalPoint) {
  ControlArray<Image> tiles(*pic1, "MJ_Image");
  std::vector<std::string> log;
  // The handlers are set through element 0 before element 3 is loaded, yet a press on element 3
  // must reach them with index 3.
  tiles[0].MouseDown = [&](int i, const MouseArgs& a) {
    log.push_back("down " + std::to_string(i) + " " + std::to_string(int(a.x)) + "," + std::to_string(int(a.y)));
  };
  tiles[0].Click = [&](int i) { log.push_back("click " + std::to_string(i)); };
  tiles[0].Move(0, 0, 10, 10);
  auto& t3 = tiles.Load(3);
  t3.Move(100, 200, 41, 57);
  // A loaded element starts hidden and would not be hit without this.
  t3.SetVisible(true);
  form->Show();
  bool formDown = false;
  form->MouseDown = [&](int, const MouseArgs&) { formDown = true; };
  pic1->MouseDown = [&](int, const MouseArgs&) { log.push_back("pic1"); };
  // The point is in pixels here: 110,230 less the element's corner 100,200 gives the local 10,30.
  form->DeliverMouse(Form::MouseEvent::Down, kLeftButton, 0, 110, 230);
  form->DeliverMouse(Form::MouseEvent::Up, kLeftButton, 0, 111, 231);
  form->DeliverMouse(Form::MouseEvent::Down, kLeftButton, 0, 600, 600);  // Pic1's own area
  // Three entries also prove that the press on the tile was not passed on to the picture box
  // behind it.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0], "down 3 10,30");
  EXPECT_EQ(log[1], "click 3");
  EXPECT_EQ(log[2], "pic1");
  EXPECT_FALSE(formDown);
}

TEST_F(ControlsTest, LoadingAnExistingElementIsARunTimeError) {
  ControlArray<Image> arr(*pic1, "AnNiu");
  arr[0].SetStretch(true);
  arr[0].Move(5, 6, 49, 25);
  arr[0].SetMousePointer(kPointerCustom);
  // A new element takes over element 0's properties, except that it starts hidden.
  auto& e = arr.Load(1);
  EXPECT_FALSE(e.Visible());
  EXPECT_TRUE(e.Stretch());
  EXPECT_EQ(e.Width(), 49);
  EXPECT_EQ(e.MousePointer(), kPointerCustom);
  EXPECT_THROW(arr.Load(1), RuntimeError);
  EXPECT_THROW(arr.Load(0), RuntimeError);
  EXPECT_THROW(arr[2], RuntimeError);  // not loaded
  // Indexes may have gaps: 4 stays absent, and the upper bound is the highest index loaded, not a
  // count.
  arr.Load(5);
  EXPECT_FALSE(arr.Exists(4));
  EXPECT_EQ(arr.UBound(), 5);
}

TEST_F(ControlsTest, StretchKeepsTheSizeAutosizeTakesThePictures) {
  auto& plain = pic1->Add(std::make_unique<Image>("plain"));
  auto& stretched = pic1->Add(std::make_unique<Image>("stretched"));
  stretched.SetStretch(true);
  plain.Move(1, 2, 41, 57);
  stretched.Move(1, 2, 41, 57);
  plain.SetPicture(LoadResourcePicture("GIF", 300));
  stretched.SetPicture(LoadResourcePicture("GIF", 300));
  EXPECT_EQ(plain.Width(), 52);
  EXPECT_EQ(plain.Height(), 59);
  EXPECT_EQ(stretched.Width(), 41);
  EXPECT_EQ(stretched.Height(), 57);
  // A size set after the picture holds until the next picture.
  plain.Move(1, 2, 10, 10);
  EXPECT_EQ(plain.Width(), 10);
  plain.SetPicture(LoadResourcePicture("GIF", 301));
  EXPECT_EQ(plain.Width(), 20);
  // On the form itself the unit is the twip.
  auto& onForm = form->Add(std::make_unique<Image>("onForm"));
  onForm.SetPicture(LoadResourcePicture("GIF", 301));
  // 20 x 30 pixels times 15.
  EXPECT_EQ(onForm.Width(), 300);
  EXPECT_EQ(onForm.Height(), 450);
  EXPECT_EQ(LoadResourcePicture("GIF", 999), nullptr);
}

TEST_F(ControlsTest, KeyPreviewLetsTheFormSeeKeysFirst) {
  auto& chat = pic1->Add(std::make_unique<TextBox>("Chat"));
  std::vector<std::string> log;
  chat.KeyDown = [&](int, int& key, int) { log.push_back("box " + std::to_string(key)); };
  form->KeyDown = [&](int& key, int) {
    log.push_back("form " + std::to_string(key));
    // The key is passed by reference, so setting it to 0 keeps it from the box: the log has "form
    // 27" but no "box 27".
    if (key == 27) key = 0;  // the form swallows Esc
  };
  chat.SetFocus();
  form->SetKeyPreview(true);
  form->DeliverKeyDown(67, 0);
  form->DeliverKeyDown(27, 0);
  form->SetKeyPreview(false);
  form->DeliverKeyDown(68, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"form 67", "box 67", "form 27", "box 68"}));
}

TEST_F(ControlsTest, TextBoxesHearWhenTheyTakeAndLoseTheFocus) {
  auto& a = pic1->Add(std::make_unique<TextBox>("A"));
  auto& b = pic1->Add(std::make_unique<TextBox>("B"));
  a.Move(0, 0, 100, 20);
  b.Move(0, 50, 100, 20);
  std::vector<std::string> log;
  a.GotFocus = [&](int) { log.push_back("a+"); };
  a.LostFocus = [&](int) { log.push_back("a-"); };
  b.GotFocus = [&](int) { log.push_back("b+"); };
  b.LostFocus = [&](int) { log.push_back("b-"); };
  form->Show();
  form->DeliverMouse(Form::MouseEvent::Down, kLeftButton, 0, 10, 10);  // a click into a
  form->DeliverMouse(Form::MouseEvent::Up, kLeftButton, 0, 10, 10);
  a.SetFocus();  // already focused: nothing new
  b.SetFocus();
  b.SetVisible(false);  // a hidden box gives the focus up
  // The old box's loss is reported before the new box's gain.
  EXPECT_EQ(log, (std::vector<std::string>{"a+", "a-", "b+", "b-"}));
  EXPECT_EQ(form->Focused(), nullptr);
}

// An auto-sized label takes its caption's size (here the estimate: half an em
// per byte of the double-byte form, a line 1.3 em high) in its container's
// unit, whenever the caption or the font changes; its array's elements too.
TEST_F(ControlsTest, AnAutoSizedLabelTakesItsCaptionsSizeInItsContainersUnit) {
  auto& onForm = form->Add(std::make_unique<Label>("OnForm"));
  auto& inPic = pic1->Add(std::make_unique<Label>("InPic"));
  onForm.Move(30, 45, 600, 300);
  Font font;
  font.points = 12;  // 16 px an em
  for (Label* l : {&onForm, &inPic}) {
    l->SetFont(font);
    l->SetCaption("所在地ab");
  }
  EXPECT_EQ(onForm.Width(), 600) << "not auto-sized yet";
  onForm.SetAutoSize(true);
  inPic.SetAutoSize(true);
  EXPECT_DOUBLE_EQ(onForm.Width(), 64 * 15);  // 8 bytes of 8 px, in twips
  // 1.3 times 16 px is 20.8, rounded up to 21.
  EXPECT_DOUBLE_EQ(onForm.Height(), 21 * 15);
  EXPECT_DOUBLE_EQ(onForm.Left(), 30) << "placed where it was";
  EXPECT_DOUBLE_EQ(onForm.Top(), 45);
  EXPECT_DOUBLE_EQ(inPic.Width(), 64);
  inPic.SetCaption("黑龙江省哈尔滨市道里区\r\nab");
  // The longest line sets the width: 11 double-byte characters are 22 bytes of 8 px, and the line
  // break adds height only.
  EXPECT_DOUBLE_EQ(inPic.Width(), 176);
  EXPECT_DOUBLE_EQ(inPic.Height(), 42);
  font.points = 9;  // 12 px an em
  inPic.SetFont(font);
  // The same 22 bytes at 6 px each, without the caption being set again.
  EXPECT_DOUBLE_EQ(inPic.Width(), 132);
  inPic.SetAutoSize(false);
  inPic.SetCaption("a");
  EXPECT_DOUBLE_EQ(inPic.Width(), 132) << "off: the size stays";

  ControlArray<Label> values(*pic1, "Inf");
  values[0].SetAutoSize(true);
  Label& second = values.Load(1);
  second.SetCaption("abcd");
  // Auto-sizing came from element 0: 4 bytes of 6 px.
  EXPECT_DOUBLE_EQ(second.Width(), 24);
}
