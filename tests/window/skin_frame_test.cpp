// The skin frame of the borderless table window as start-up paints it for a
// screen: which parts of the frame and of the title strip the table area
// leaves uncovered, which skin piece each part shows, the caption buttons'
// pictures under the mouse, and the drag strip.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "data/startup_state.h"
#include "support/table_client_fixture.h"
#include "window/huifu_form.h"
#include "window/skin_frame.h"
#include "window/talk_form.h"

namespace {

// Design pictures for the frame: the skin tells by its colour which of its
// own pixels it is (x in green, y in blue), the buttons by their source.
class SkinPictures : public plat::PictureProvider {
 public:
  SkinPictures() { plat::InstallPictureProvider(this); }
  ~SkinPictures() override { plat::InstallPictureProvider(nullptr); }
  plat::PictureRef Load(std::string_view type, std::string_view key) override {
    if (type != "DESIGN") return nullptr;
    const std::string name(key);
    if (name == "skin") return Get(name, 46, 220, true);
    if (name.rfind("close", 0) == 0 || name.rfind("min", 0) == 0) return Get(name, 16, 16, false);
    if (name == "icon") return Get(name, 32, 32, false);
    return nullptr;
  }
  plat::PictureRef Decode(const std::vector<uint8_t>&, const std::string&) override { return nullptr; }

 private:
  struct Pic : plat::Picture {
    Pic(int w, int h, bool coords, std::string s) : w_(w), h_(h), coords_(coords), s_(std::move(s)) {}
    int Width() const override { return w_; }
    int Height() const override { return h_; }
    uint32_t PixelAt(int x, int y) const override {
      if (x < 0 || y < 0 || x >= w_ || y >= h_) return 0;
      return coords_ ? 0xFF000000u | (uint32_t(x) << 8) | uint32_t(y) : 0xFFFFFFFFu;
    }
    const std::string& Source() const override { return s_; }
    int w_, h_;
    bool coords_;
    std::string s_;
  };
  plat::PictureRef Get(const std::string& name, int w, int h, bool coords) {
    auto& p = cache_[name];
    if (!p) p = std::make_shared<Pic>(w, h, coords, "DESIGN/" + name);
    return p;
  }
  std::map<std::string, plat::PictureRef> cache_;
};

// The skin pixel a window pixel shows: its source x and y in the skin picture.
struct SkinPixel {
  int x, y;
};
SkinPixel SourceOf(const plat::Picture& frame, int x, int y) {
  const uint32_t p = frame.PixelAt(x, y);
  EXPECT_EQ(p >> 24, 0xFFu) << "nothing painted at " << x << "," << y;
  return {int((p >> 8) & 0xFF), int(p & 0xFF)};
}

class SkinFrameTest : public testsupport::TableClientFixture {
 protected:
  void LoadOn(int w, int h) {
    screen.width = w;
    screen.height = h;
    ASSERT_FALSE(Load(testsupport::PlayerLine()));
  }
  // A window pixel that the table area does not cover.
  bool Uncovered(double xPx, double yPx) const {
    const plat::PictureBox& p = form->Pic1;
    return xPx < p.Left() / 15 || xPx >= (p.Left() + p.Width()) / 15 || yPx < p.Top() / 15 ||
           yPx >= (p.Top() + p.Height()) / 15;
  }
  bool Uncovered(const plat::Control& c) const {
    return Uncovered(c.Left() / 15, c.Top() / 15) && Uncovered((c.Left() + c.Width()) / 15 - 1, c.Top() / 15);
  }
  void MouseAt(plat::Form::MouseEvent ev, int button, double xPx, double yPx) {
    form->DeliverMouse(ev, button, 0, xPx, yPx);
  }
  // The middle of a control on the window, in window pixels.
  static std::pair<double, double> Centre(const plat::Control& c) {
    return {(c.Left() + c.Width() / 2) / 15, (c.Top() + c.Height() / 2) / 15};
  }
  const plat::PictureRef& Shown(plat::ControlArray<plat::Image>& a) { return a[0].Picture(); }

  SkinPictures pictures;
};

TEST_F(SkinFrameTest, TheScreenDecidesWhichPartsOfTheFrameShow) {
  struct Case {
    int w, h;
    bool painted, sides, title;
  };
  const Case cases[] = {
      {800, 600, false, false, false}, {1024, 768, false, false, false}, {1280, 768, true, true, false},
      {1024, 1024, true, false, true}, {1280, 1024, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    mj::ResetAllSharedState();
    LoadOn(c.w, c.h);
    const double wPx = form->Width() / 15, hPx = form->Height() / 15;
    EXPECT_EQ(form->Picture() != nullptr, c.painted);
    EXPECT_EQ(Uncovered(3, hPx / 2), c.sides);
    EXPECT_EQ(Uncovered(wPx - 3, hPx / 2), c.sides);
    EXPECT_EQ(Uncovered(wPx / 2, 3), c.title);
    for (const plat::Control* strip : std::initializer_list<const plat::Control*>{&form->ImgClose[0], &form->ImgMin[0],
                                                                                  &form->lcaption, &form->LbMove})
      EXPECT_EQ(Uncovered(*strip), c.title) << strip->Name();
    if (!c.painted) continue;
    // The painting covers the whole window: the pieces along the sides where
    // the sides show, the title and bottom pieces along the top and bottom.
    const plat::Picture& frame = *form->Picture();
    ASSERT_EQ(frame.Width(), int(wPx));
    ASSERT_EQ(frame.Height(), int(hPx));
    const int right = int(wPx) - 3, bottom = int(hPx) - 3, midX = int(wPx) / 2, midY = int(hPx) / 2;
    struct Spot {
      int x, y;
      int sxLo, sxHi, syLo, syHi;  // the skin area it must come from
    };
    const Spot spots[] = {
        {3, 3, 0, 8, 0, 20},
        {midX, 3, 8, 16, 0, 20},
        {right, 3, 38, 46, 0, 20},
        {3, midY, 0, 8, 20, 212},
        {right, midY, 38, 46, 20, 212},
        {3, bottom, 0, 8, 212, 220},
        {midX, bottom, 8, 16, 212, 220},
        {right, bottom, 38, 46, 212, 220},
    };
    for (const Spot& s : spots) {
      const SkinPixel p = SourceOf(frame, s.x, s.y);
      EXPECT_TRUE(p.x >= s.sxLo && p.x < s.sxHi && p.y >= s.syLo && p.y < s.syHi)
          << "window pixel " << s.x << "," << s.y << " shows skin " << p.x << "," << p.y;
    }
  }
}

TEST_F(SkinFrameTest, TheTitleStripIsPlacedFromTheWindowsWidth) {
  LoadOn(1280, 1024);
  EXPECT_EQ(form->ImgClose[0].Left(), 15600 - 240 - 70);
  EXPECT_EQ(form->ImgClose[0].Top(), 25);
  EXPECT_EQ(form->ImgMin[0].Left(), 15600 - 240 - 70 - 240 - 30);
  EXPECT_EQ(form->ImgMin[0].Top(), 25);
  EXPECT_EQ(form->LbMove.Left(), 290);
  EXPECT_EQ(form->LbMove.Top(), 0);
  EXPECT_EQ(form->LbMove.Width(), form->ImgMin[0].Left() - 290);
  EXPECT_EQ(form->LbMove.Height(), 240 + 50);
  EXPECT_EQ(form->lcaption.Left(), 300);
  EXPECT_EQ(form->lcaption.Top(), 25);
  EXPECT_EQ(form->lcaption.ForeColor(), (plat::Color{255, 255, 255}));
  EXPECT_EQ(form->lcaption.Caption(), "Velmora麻将");
  EXPECT_EQ(form->ImgIcon.Picture(), form->Icon);
  EXPECT_EQ(form->ImgIcon.Width(), 240);
  EXPECT_EQ(Shown(form->ImgClose), form->ImgClose[1].Picture());
  EXPECT_EQ(Shown(form->ImgMin), form->ImgMin[1].Picture());
  EXPECT_TRUE(mj::CaptionButtonsNormal);
}

TEST_F(SkinFrameTest, CaptionButtonsShowHoverPressedAndNormalPictures) {
  LoadOn(1280, 1024);
  using Ev = plat::Form::MouseEvent;
  auto [cx, cy] = Centre(form->ImgClose[0]);
  auto [mx, my] = Centre(form->ImgMin[0]);
  const double frameX = 3, frameY = 400;  // the left strip
  auto& close = form->ImgClose;
  auto& min = form->ImgMin;

  MouseAt(Ev::Move, 0, cx, cy);
  EXPECT_EQ(Shown(close), close[2].Picture());
  EXPECT_FALSE(mj::CaptionButtonsNormal);
  // Straight over to the other button: nothing changes until the frame is crossed.
  MouseAt(Ev::Move, 0, mx, my);
  EXPECT_EQ(Shown(close), close[2].Picture());
  EXPECT_EQ(Shown(min), min[1].Picture());
  MouseAt(Ev::Move, 0, frameX, frameY);
  EXPECT_EQ(Shown(close), close[1].Picture());
  EXPECT_EQ(Shown(min), min[1].Picture());
  EXPECT_TRUE(mj::CaptionButtonsNormal);

  // Pressed on the minimise button, released outside: hover picture, no click.
  MouseAt(Ev::Move, 0, mx, my);
  MouseAt(Ev::Down, plat::kLeftButton, mx, my);
  EXPECT_EQ(Shown(min), min[3].Picture());
  MouseAt(Ev::Up, plat::kLeftButton, frameX, frameY);
  EXPECT_EQ(Shown(min), min[2].Picture());
  EXPECT_EQ(form->WindowState(), plat::kWindowNormal);
  // A move over the drag strip puts both back; it also shows the arrow.
  MouseAt(Ev::Move, 0, 500, 10);
  EXPECT_EQ(Shown(min), min[1].Picture());
  EXPECT_TRUE(mj::CaptionButtonsNormal);
  EXPECT_EQ(form->LbMove.MousePointer(), plat::kPointerArrow);

  // A click minimises.
  MouseAt(Ev::Down, plat::kLeftButton, mx, my);
  MouseAt(Ev::Up, plat::kLeftButton, mx, my);
  EXPECT_EQ(form->WindowState(), plat::kWindowMinimized);
}

TEST_F(SkinFrameTest, OnlyTheLeftButtonDragsTheWindowByTheStrip) {
  LoadOn(1280, 1024);
  using Ev = plat::Form::MouseEvent;
  MouseAt(Ev::Down, plat::kRightButton, 500, 10);
  EXPECT_EQ(mj::TalkIfLoaded(), nullptr);
  EXPECT_EQ(mj::HuifuIfLoaded(), nullptr);
  EXPECT_EQ(form->LbMove.MousePointer(), plat::kPointerDefault);
  EXPECT_EQ(form->Captured(), &form->LbMove);  // no move began
  MouseAt(Ev::Up, plat::kRightButton, 500, 10);

  mj::Talk().Show();
  MouseAt(Ev::Down, plat::kLeftButton, 500, 10);
  ASSERT_NE(mj::TalkIfLoaded(), nullptr);
  ASSERT_NE(mj::HuifuIfLoaded(), nullptr);
  EXPECT_FALSE(mj::Talk().Visible());
  EXPECT_FALSE(mj::huifu().Visible());
  EXPECT_EQ(form->LbMove.MousePointer(), plat::kPointerSizeAll);
  EXPECT_EQ(form->Captured(), nullptr);  // handed to the desktop's move
}

}  // namespace
