// The start-up layout of the table window with the program's own pictures, at
// both scales: every placed control against its expected rectangle, the
// buttons sized by their pictures, the flags and visibility it leaves, and the
// refusal of a second run.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/login_state.h"
#include "data/picture_tables.h"
#include "data/player_info.h"
#include "data/prop_state.h"
#include "data/startup_state.h"
#include "picture_resources.h"  // the compiled pictures
#include "platform/errors.h"
#include "platform/qt/qt_parts.h"
#include "support/game_fixture.h"
#include "table/picture_resources.h"
#include "window/main_form.h"
#include "window/table_layout.h"

namespace {

// Lays out a fresh table window at full size and at the 800 x 600 scale and checks what the two
// layout halves leave behind. Each test goes through LayOut, which resets the shared state, builds
// the window, sets the scale and runs both halves in order; the test then reads the window and the
// mj globals. Expected rectangles come as pairs, one per scale, from GoldenGeometry. A hook that
// runs just before the layout lets a test blank picture ids or preset flags.
struct Rect {
  double l, t, w, h;
};

class TableLayoutTest : public testsupport::GameFixture {
 protected:
  static void SetUpTestSuite() { InitPictureResources(); }
  void SetUp() override {
    GameFixture::SetUp();
    plat::qtb::InstallQtPictures();
  }
  void TearDown() override {
    form.reset();
    plat::InstallPictureProvider(nullptr);
    GameFixture::TearDown();
  }

  // The window as start-up leaves it around the two layout halves.
  void LayOut(float scale, const std::function<void()>& beforeLayout = {}) {
    mj::ResetAllSharedState();
    // Destroys the old window before the next is built. A plain assignment would construct the new
    // one while the old was still alive.
    form.reset();
    form = std::make_unique<mj::TableWindow>();
    mj::ScaleX = scale;
    mj::ScaleY = scale;
    if (scale < 1) {
      form->Host.Move(6, 192);
      form->Zhuang.Move(45, 192);
    }
    // Fills in the picture ids before the hook runs, so that an id the hook blanks stays blank
    // until the layout loads the pictures.
    mj::InitResourceIds();
    if (beforeLayout) beforeLayout();
    // Seats first: the second half brings the tile images in front of what this half has brought
    // forward, which the z-order checks rely on.
    mj::LayoutSeatsAndButtons();
    mj::LayoutTableControls();
  }

  std::unique_ptr<mj::TableWindow> form;
};

// One control and where it must be. The control is found through a function, not a stored pointer,
// because LayOut replaces the window each time it runs.
struct Golden {
  std::string name;
  std::function<const plat::Control&(mj::TableWindow&)> control;
  Rect full, small;
};

// The written return type matters: a lambda without it would deduce a value and try to copy the
// control, whereas this returns a reference to the control's base. It captures nothing, so the
// window is passed in at the call.
#define CTL(expr) [](mj::TableWindow& f) -> const plat::Control& { return f.expr; }

std::vector<Golden> GoldenGeometry() {
  return {
      // Face pictures and seat labels.
      {"Tou(0)", CTL(Tou[0]), {10, 668, 85, 90}, {7.8125, 521.875, 66.40625, 70.3125}},
      {"Tou(1)", CTL(Tou[1]), {7, 15, 70, 62}, {5.46875, 11.71875, 54.6875, 48.4375}},
      {"Tou(2)", CTL(Tou[2]), {350, 15, 70, 62}, {273.4375, 11.71875, 54.6875, 48.4375}},
      {"Tou(3)", CTL(Tou[3]), {693, 15, 70, 62}, {541.40625, 11.71875, 54.6875, 48.4375}},
      {"Nid(0)", CTL(Nid[0]), {181, 700, 161, 25}, {141.40625, 546.875, 161, 25}},
      {"Cash(0)", CTL(Cash[0]), {181, 724, 161, 17}, {141.40625, 565.625, 161, 17}},
      {"Level(0)", CTL(Level[0]), {181, 744, 161, 17}, {141.40625, 581.25, 161, 17}},
      {"Nid(1)", CTL(Nid[1]), {165, 15, 161, 25}, {128.90625, 11.71875, 161, 25}},
      {"Cash(1)", CTL(Cash[1]), {165, 40, 161, 17}, {128.90625, 31.25, 161, 17}},
      {"Level(1)", CTL(Level[1]), {165, 64, 161, 17}, {128.90625, 50, 161, 17}},
      {"Nid(2)", CTL(Nid[2]), {509, 15, 161, 25}, {397.65625, 11.71875, 161, 25}},
      {"Level(2)", CTL(Level[2]), {509, 64, 161, 17}, {397.65625, 50, 161, 17}},
      {"Cash(3)", CTL(Cash[3]), {852, 40, 161, 17}, {665.625, 31.25, 161, 17}},
      {"Level(3)", CTL(Level[3]), {852, 64, 161, 17}, {665.625, 50, 161, 17}},
      // Location strip and what lies on it.
      {"Location", CTL(Location), {760, 668, 169, 25}, {593.75, 521.875, 169, 25}},
      {"imgword1", CTL(imgword1), {640, 659, 57, 13}, {500, 514.84375, 44.53125, 10.15625}},
      {"imgword2", CTL(imgword2), {640, 675, 57, 13}, {500, 527.34375, 44.53125, 10.15625}},
      {"imgLocation", CTL(imgLocation), {632, 654, 394, 39}, {493.75, 510.9375, 307.8125, 30.46875}},
      {"Bank", CTL(Bank), {698, 660, 56, 29}, {546.875, 514.0625, 43.75, 22.65625}},
      // Function buttons: the send button keeps its one 48 x 30 picture.
      {"AnNiu(0)", CTL(AnNiu[0]), {573, 730, 48, 30}, {447.65625, 570.3125, 48, 30}},
      {"AnNiu(1)", CTL(AnNiu[1]), {648, 699, 55, 31}, {506.25, 546.09375, 43, 24}},
      {"AnNiu(2)", CTL(AnNiu[2]), {718, 699, 55, 31}, {560.9375, 546.09375, 43, 24}},
      {"AnNiu(3)", CTL(AnNiu[3]), {788, 699, 55, 31}, {615.625, 546.09375, 43, 24}},
      {"AnNiu(4)", CTL(AnNiu[4]), {858, 699, 55, 31}, {670.3125, 546.09375, 43, 24}},
      {"AnNiu(5)", CTL(AnNiu[5]), {648, 731, 55, 31}, {506.25, 571.09375, 43, 24}},
      {"AnNiu(6)", CTL(AnNiu[6]), {718, 731, 55, 31}, {560.9375, 571.09375, 43, 24}},
      {"AnNiu(8)", CTL(AnNiu[8]), {858, 731, 55, 31}, {670.3125, 571.09375, 43, 24}},
      // Ready marks keep their 41 x 49 at both scales.
      {"OK(0)", CTL(OK[0]), {460, 630, 41, 49}, {359.375, 492.1875, 41, 49}},
      {"OK(1)", CTL(OK[1]), {60, 280, 41, 49}, {46.875, 218.75, 41, 49}},
      {"OK(2)", CTL(OK[2]), {460, 88, 41, 49}, {359.375, 68.75, 41, 49}},
      {"OK(3)", CTL(OK[3]), {900, 280, 41, 49}, {703.125, 218.75, 41, 49}},
      // Countdown below the dealer panel (moved to (6, 192) at the small scale);
      // at the small scale the clock lines up with the compass.
      {"Time_Img", CTL(Time_Img), {6, 227, 81, 38}, {8, 224.8125, 63.28125, 29.6875}},
      {"Number", CTL(Number), {54, 232, 24, 24}, {47.5, 228.71875, 18.75, 18.75}},
      // Claim buttons: edge to edge by the chi button's width; the pictures
      // (50 x 71) give the others their size, the chi button has none.
      // The claim pictures keep their size at the small scale and stand edge to edge.
      {"Operation(0)", CTL(Operation[0]), {358, 461, 50, 71}, {279.6875, 360.15625, 50, 71}},
      {"Operation(1)", CTL(Operation[1]), {408, 461, 50, 71}, {329.6875, 360.15625, 50, 71}},
      {"Operation(2)", CTL(Operation[2]), {458, 461, 50, 71}, {379.6875, 360.15625, 50, 71}},
      {"Operation(3)", CTL(Operation[3]), {508, 461, 50, 71}, {429.6875, 360.15625, 50, 71}},
      {"Operation(4)", CTL(Operation[4]), {558, 461, 50, 71}, {479.6875, 360.15625, 50, 71}},
      // Message list, chat-log label, chat box, mascot and banner.
      {"Lbchat", CTL(Lbchat), {594, 694, 25, 33}, {464.0625, 542.1875, 19.53125, 25.78125}},
      {"Chat", CTL(Chat), {312, 732, 250, 33}, {243.75, 571.875, 195.3125, 25.78125}},
      {"Bird", CTL(Bird), {936, 680, 82, 80}, {731.25, 531.25, 64.0625, 62.5}},
      {"WebBrowser1", CTL(WebBrowser1), {938, 682, 82, 80}, {733.25, 533.25, 64.0625, 62.5}},
      // Doubling indicators, small dice and rule notices.
      {"imgBeishu", CTL(imgBeishu), {4, 585, 80, 29}, {3.125, 457.03125, 80, 29}},
      {"lblDifen", CTL(lblDifen), {56, 586, 60, 28}, {51.75, 457.8125, 60, 28}},
      {"Imgwealth", CTL(Imgwealth), {4, 617, 80, 29}, {3.125, 482.03125, 80, 29}},
      {"lbwealth", CTL(lbwealth), {56, 617, 60, 28}, {51.75, 482.03125, 60, 28}},
      {"imgsezi(0)", CTL(imgsezi[0]), {18, 559, 24, 24}, {14.0625, 432.03125, 24, 24}},
      {"imgsezi(1)", CTL(imgsezi[1]), {48, 559, 24, 24}, {40.5, 432.03125, 24, 24}},
      {"lbfont(0)", CTL(lbfont[0]), {424, 280, 179, 27}, {321.25, 218.75, 179, 27}},
      {"lbfont(1)", CTL(lbfont[1]), {424, 312, 179, 27}, {321.25, 243.75, 179, 27}},
      {"lbfont(2)", CTL(lbfont[2]), {424, 344, 179, 27}, {321.25, 268.75, 179, 27}},
  };
}

TEST_F(TableLayoutTest, EveryControlLandsOnItsRectangleAtBothScales) {
  // 0.78125 is 800 / 1024, or 25 / 32, which a float holds exactly. The scaled design numbers are
  // therefore exact too and can be compared without a tolerance of their own.
  for (float scale : {1.0f, 0.78125f}) {
    LayOut(scale);
    for (const Golden& g : GoldenGeometry()) {
      SCOPED_TRACE(g.name + " at " + std::to_string(scale));
      const plat::Control& c = g.control(*form);
      const Rect& r = scale < 1 ? g.small : g.full;
      EXPECT_DOUBLE_EQ(c.Left(), r.l);
      EXPECT_DOUBLE_EQ(c.Top(), r.t);
      EXPECT_DOUBLE_EQ(c.Width(), r.w);
      EXPECT_DOUBLE_EQ(c.Height(), r.h);
    }
  }
}

TEST_F(TableLayoutTest, PicturesAndFontsFollowTheScale) {
  struct Case {
    float scale;
    const char* sendPicture;
    const char* chatPicture;
    const char* startPicture;
    double cashOthers, level0, number;
  };
  for (const Case& c : {Case{1.0f, "GIF/101", "GIF/103", "GIF/105", 9, 10.5, 18},
                        Case{0.78125f, "GIF/101", "GIF/381", "GIF/383", 8, 8, 12}}) {
    SCOPED_TRACE(c.scale);
    LayOut(c.scale);
    EXPECT_EQ(form->AnNiu[0].Picture()->Source(), c.sendPicture);
    EXPECT_EQ(form->AnNiu[1].Picture()->Source(), c.chatPicture);
    EXPECT_EQ(form->AnNiu[2].Picture()->Source(), c.startPicture);
    // The "continue" pair is not shown by the layout: button 3 is the settings.
    EXPECT_EQ(form->AnNiu[3].Picture()->Source(), c.scale < 1 ? "GIF/387" : "GIF/109");
    // Ten ids on from button 3 in both sets, two for each of the five steps between them: 109 to
    // 119 and 387 to 397.
    EXPECT_EQ(form->AnNiu[8].Picture()->Source(), c.scale < 1 ? "GIF/397" : "GIF/119");
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(form->Cash[i].Font().points, c.cashOthers) << i;
    EXPECT_EQ(form->Level[0].Font().points, c.level0);
    EXPECT_EQ(form->Level[3].Font().points, c.level0 == 10.5 ? 10.5 : 8);
    EXPECT_EQ(form->Cash[0].Font().points, 9);  // the window's font, at both scales
    EXPECT_EQ(form->Nid[2].Font(), form->Nid[0].Font());
    EXPECT_EQ(form->Number.Font().points, c.number);
    EXPECT_EQ(form->lbwealth.Font().points, 18);
    EXPECT_EQ(form->lblDifen.Font().points, 18);
    EXPECT_EQ(form->FontSize, 10);
  }
}

TEST_F(TableLayoutTest, AButtonWhosePictureFailsKeepsTheSizeItWasGiven) {
  for (float scale : {1.0f, 0.78125f}) {
    SCOPED_TRACE(scale);
    LayOut(scale, [] {
      // The ids come in pairs here: entry 0 belongs to button 0 and entry 4 to button 2, so these
      // are the two buttons that must end up without a picture.
      mj::ButtonGifIds[0] = mj::kNoPictureId;
      mj::ButtonGifIds[4] = mj::kNoPictureId;
    });
    EXPECT_EQ(form->AnNiu[0].Picture(), nullptr);
    EXPECT_DOUBLE_EQ(form->AnNiu[0].Width(), 50 * scale);
    EXPECT_DOUBLE_EQ(form->AnNiu[0].Height(), 30 * scale);
    EXPECT_EQ(form->AnNiu[2].Picture(), nullptr);
    // Without a picture the button stays at its design size of 60 x 30, which is 46.875 x 23.4375
    // at the small scale; a loaded picture would have made it 55 x 31 or 43 x 24.
    EXPECT_DOUBLE_EQ(form->AnNiu[2].Width(), 60 * scale);
    EXPECT_DOUBLE_EQ(form->AnNiu[2].Height(), 30 * scale);
    // Its neighbour is still placed from its left, 70 design pixels on.
    EXPECT_DOUBLE_EQ(form->AnNiu[3].Left(), form->AnNiu[2].Left() + 70 * scale);
  }
}

TEST_F(TableLayoutTest, FlagsAndVisibilityAfterTheLayout) {
  LayOut(1.0f, [] {
    mj::AnNiuPressed.Fill(-1);
    mj::AnNiuHover.Fill(true);
    mj::SeatWealth.Fill(7);
    mj::PostHandMode = 1;
    mj::PropExitAfterHand = -1;
  });
  mj::TableWindow& f = *form;
  EXPECT_EQ(mj::ShuffleArmed, -1);
  EXPECT_EQ(mj::PostHandMode, 0);
  EXPECT_EQ(mj::PropExitAfterHand, 0);
  for (int i = 0; i <= 8; ++i) {
    EXPECT_EQ(mj::AnNiuPressed[i], i == 2 ? -1 : 0) << i;
    EXPECT_FALSE(mj::AnNiuHover[i]) << i;
    EXPECT_TRUE(f.AnNiu[i].Visible()) << i;
  }
  for (int i = 0; i <= 3; ++i) {
    EXPECT_EQ(mj::SeatWealth[i], 0);
    EXPECT_TRUE(f.Tou[i].Visible()) << i;
    EXPECT_FALSE(f.OK[i].Visible()) << i;
    EXPECT_TRUE(f.Nid[i].Visible() && f.Cash[i].Visible() && f.Level[i].Visible()) << i;
  }
  ASSERT_EQ(f.MJ_Image.UBound(), 135);
  for (int i = 0; i <= 135; ++i) EXPECT_FALSE(f.MJ_Image[i].Visible()) << i;
  // The tile images were brought forward in order, element 0 last: in front of
  // the prop-store button that the first half brought forward.
  const auto& z = f.Pic1.ZList();
  auto at = [&](const plat::Control& c) { return std::find(z.begin(), z.end(), &c) - z.begin(); };
  EXPECT_GT(at(f.MJ_Image[1]), at(f.Bank));
  for (int i = 2; i <= 135; ++i) EXPECT_GT(at(f.MJ_Image[i]), at(f.MJ_Image[i - 1])) << i;
  EXPECT_GT(at(f.MJ_Image[0]), at(f.MJ_Image[135]));
  ASSERT_EQ(f.Operation.UBound(), 4);
  for (int i = 0; i <= 4; ++i) {
    EXPECT_FALSE(f.Operation[i].Visible()) << i;
    EXPECT_FALSE(f.Operation[i].Enabled()) << i;
    ASSERT_NE(f.Operation[i].Picture(), nullptr) << i;
    EXPECT_EQ(f.Operation[i].Picture()->Source(), "GIF/" + std::to_string(141 + 3 * i)) << i;
  }
  ASSERT_EQ(f.SZ_Image.UBound(), 15);
  for (int k = 0; k <= 15; ++k) {
    ASSERT_NE(f.SZ_Image[k].Picture(), nullptr) << k;
    EXPECT_EQ(f.SZ_Image[k].Picture()->Source(), "GIF/" + std::to_string(161 + k)) << k;
    // On the window, not the table, where the table area covers it on every
    // screen: 800 x 600 (0, 0, 12000, 9000) to the framed (120, 300, ...).
    const plat::Image& die = f.SZ_Image[k];
    EXPECT_EQ(die.Parent(), &f) << k;
    EXPECT_TRUE(die.Left() >= 120 && die.Top() >= 300 && die.Left() + die.Width() <= 12000 &&
                die.Top() + die.Height() <= 9000)
        << k;
  }
  for (const plat::Control* hidden : std::initializer_list<const plat::Control*>{
           &f.ZhiNan, &f.Time_Img, &f.WebBrowser1, &f.imgBeishu, &f.lblDifen, &f.Imgwealth, &f.lbwealth, &f.imgsezi[0],
           &f.imgsezi[1], &f.lbfont[0], &f.lbfont[1], &f.lbfont[2],
           // The labels with placeholder captions wait for the first hand.
           &f.Number, &f.Zhuang, &f.LbProp})
    EXPECT_FALSE(hidden->Visible()) << hidden->Name();
  for (const plat::Control* shown :
       std::initializer_list<const plat::Control*>{&f.Bank, &f.Sysmsg[0], &f.Sysmsg[1], &f.Chat})
    EXPECT_TRUE(shown->Visible()) << shown->Name();
  EXPECT_TRUE(f.imgLocation.Stretch());
}

TEST_F(TableLayoutTest, MessageLinesAreAsHighAsTheirFontNeedsAndStayAboveTheChatBox) {
  for (float scale : {1.0f, 0.78125f}) {
    SCOPED_TRACE(scale);
    LayOut(scale);
    const plat::ListBox& first = form->Sysmsg[0];
    const plat::ListBox& second = form->Sysmsg[1];
    const double need = plat::ListLineHeightPx(first.Font());
    // A precondition of the test: if the font fitted the design's line height, the checks below
    // could pass without the lines having grown.
    ASSERT_GT(need, scale < 1 ? 12.15625 : 13);  // the design's lines were too low for the font
    for (const plat::ListBox* line : {&first, &second}) {
      EXPECT_DOUBLE_EQ(line->Height(), need);
      EXPECT_DOUBLE_EQ(line->Left(), scale < 1 ? 243.75 : 312);
      EXPECT_DOUBLE_EQ(line->Width(), scale < 1 ? 219.53125 : 281);
    }
    EXPECT_DOUBLE_EQ(second.Top(), first.Top() + first.Height());
    EXPECT_LE(second.Top() + second.Height(), form->Chat.Top());
    // The extra height must go upwards. Two lines have to fit between here and the chat box at
    // 732, so with lines of 20 the first could start no lower than 692.
    EXPECT_LE(first.Top(), scale < 1 ? 541.75 : 696);
  }
}

TEST_F(TableLayoutTest, ASecondLayoutIsRefused) {
  LayOut(1.0f);
  // Calls the halves directly, since LayOut would build a new window and nothing would be laid out
  // twice. Each half must refuse by itself.
  EXPECT_THROW(mj::LayoutSeatsAndButtons(), plat::RuntimeError);
  EXPECT_THROW(mj::LayoutTableControls(), plat::RuntimeError);
}

}  // namespace
