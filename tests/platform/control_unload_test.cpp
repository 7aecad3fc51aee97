/*
 * Checks that elements of a control array can be unloaded at run time, even from inside their own
 * click handler. Unloading must remove the control from the array, from its container's stacking
 * list and from hit testing, and the upper bound must follow the highest element left. Element 0
 * belongs to the design and cannot be unloaded.
 */
#include <gtest/gtest.h>

#include "platform/controls.h"
#include "platform/errors.h"
#include "support/virtual_platform.h"

using namespace plat;

class ControlUnloadTest : public testsupport::PlatformFixture {
 protected:
  void SetUp() override {
    PlatformFixture::SetUp();
    form.Move(0, 0, 1024 * 15, 768 * 15);
    pic1 = &form.Add(std::make_unique<PictureBox>("Pic1"));
    pic1->Move(0, 0, 1024 * 15, 768 * 15);
  }
  Form form{"MainForm"};
  PictureBox* pic1 = nullptr;
};

TEST_F(ControlUnloadTest, UnloadedElementsLeaveTheArrayAndTheScreenAndCanBeLoadedAgain) {
  ControlArray<Image> arr(*pic1, "ImgProp");
  for (int i = 1; i <= 4; ++i) {
    arr.Load(i).Move(i * 100, 0, 50, 50);
    arr[i].SetVisible(true);
  }
  arr.Unload(2);
  EXPECT_FALSE(arr.Exists(2));
  EXPECT_EQ(arr.UBound(), 4);
  EXPECT_THROW(arr[2], RuntimeError);
  // Hit tests on the form use twips, 15 to a pixel. Pixel 210, 10 lies inside the place element 2
  // had, from 200 to 250.
  EXPECT_EQ(form.HitTest(210 * 15, 10 * 15), pic1);  // nothing left under its place
  // Elements 0 to 4 made five controls, and one is gone.
  EXPECT_EQ(pic1->ZList().size(), 4u);

  arr.Unload(4);
  EXPECT_EQ(arr.UBound(), 3);  // the bound follows the highest loaded element
  arr.Unload(3);
  arr.Unload(1);
  EXPECT_EQ(arr.UBound(), 0);

  EXPECT_THROW(arr.Unload(0), RuntimeError);  // the design's element
  EXPECT_THROW(arr.Unload(1), RuntimeError);  // not loaded
  EXPECT_THROW(arr.Unload(9), RuntimeError);
  EXPECT_THROW(arr.Unload(-1), RuntimeError);

  Image& again = arr.Load(2);
  EXPECT_FALSE(again.Visible());
  EXPECT_EQ(arr.UBound(), 2);
}

TEST_F(ControlUnloadTest, AnElementMayBeUnloadedByItsOwnHandler) {
  ControlArray<Image> arr(*pic1, "ImgProp");
  int clicks = 0;
  arr[0].Click = [&](int i) {
    ++clicks;
    // Counting down keeps the bound valid while it shrinks, and element 3 is the first to go while
    // its own click is still running.
    for (long long j = arr.UBound(); j >= 1; --j) arr.Unload(j);
    EXPECT_EQ(i, 3);  // the handler goes on after its control was unloaded
  };
  for (int i = 1; i <= 3; ++i) arr.Load(i);
  arr[3].Move(100, 100, 50, 50);
  arr[3].SetVisible(true);
  form.Show();
  form.DeliverMouse(Form::MouseEvent::Down, kLeftButton, 0, 110, 110);
  form.DeliverMouse(Form::MouseEvent::Up, kLeftButton, 0, 110, 110);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(arr.UBound(), 0);
  EXPECT_EQ(form.Captured(), nullptr);
  // A further press finds nothing there.
  form.DeliverMouse(Form::MouseEvent::Down, kLeftButton, 0, 110, 110);
  form.DeliverMouse(Form::MouseEvent::Up, kLeftButton, 0, 110, 110);
  EXPECT_EQ(clicks, 1);
}
