// The speech-balloon windows on the test backends: the shape cut from the
// balloon picture, the fade on virtual time and one window per seat.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/picture.h"
#include "support/chat_fixture.h"

namespace {

constexpr uint32_t M = 0xFFFF00FFu;  // the outside (magenta)
constexpr uint32_t m = 0x00FF00FFu;  // the same colour, other alpha: still outside
constexpr uint32_t X = 0xFF202020u;  // balloon

// A picture given pixel by pixel.
struct GridPicture : plat::Picture {
  GridPicture(std::vector<std::vector<uint32_t>> rows, std::string source)
      : rows_(std::move(rows)), source_(std::move(source)) {}
  int Width() const override { return static_cast<int>(rows_[0].size()); }
  int Height() const override { return static_cast<int>(rows_.size()); }
  uint32_t PixelAt(int x, int y) const override {
    return x < 0 || y < 0 || x >= Width() || y >= Height() ? 0 : rows_[y][x];
  }
  const std::string& Source() const override { return source_; }
  std::vector<std::vector<uint32_t>> rows_;
  std::string source_;
};

// Balloon n is the 6 x 3 fixture widened by n columns of outside.
class BalloonPictures : public plat::PictureProvider {
 public:
  BalloonPictures() { plat::InstallPictureProvider(this); }
  ~BalloonPictures() override { plat::InstallPictureProvider(nullptr); }
  plat::PictureRef Load(std::string_view type, std::string_view key) override {
    if (type != "DESIGN" || key.substr(0, 7) != "balloon") return nullptr;
    const int n = key[7] - '0';
    std::vector<std::vector<uint32_t>> rows = {{M, M, X, X, M, m}, {X, X, M, X, X, X}, {M, M, M, M, M, M}};
    for (auto& row : rows) row.insert(row.begin(), static_cast<std::size_t>(n), M);
    return std::make_shared<GridPicture>(rows, std::string(key));
  }
  plat::PictureRef Decode(const std::vector<uint8_t>&, const std::string&) override { return nullptr; }
};

class SpeakBoxTest : public testsupport::ChatFixture {
 protected:
  void SetUp() override {
    ChatFixture::SetUp();
    form->Move(3000, 1500);
  }
  // Runs the loop up to ms after the start.
  void AdvanceTo(int64_t start, int64_t ms) { loop.Advance(start + ms - plat::NowMs()); }
  BalloonPictures pictures;
};

TEST_F(SpeakBoxTest, ShapeIsCutFromThePictureByTheTopLeftColour) {
  mj::frmSpeakBox window;
  int32_t colour = 0;
  ASSERT_TRUE(mj::ShapeSpeakBox(window, 0, colour));
  EXPECT_EQ(colour, 0xFF00FF);
  EXPECT_EQ(window.Tag, "speak0");
  EXPECT_EQ(window.Width(), 6 * 15);
  EXPECT_EQ(window.Height(), 3 * 15);
  EXPECT_FALSE(window.Visible());
  EXPECT_EQ(window.picSplash.Picture(), nullptr);
  EXPECT_EQ(window.Picture(), window.imgSpeakBox[0]);
  // Row 1 ends with a balloon pixel in the last column; row 2 is all outside.
  using R = plat::Form::Rect;
  EXPECT_EQ(window.ShapeMask(), (std::vector<R>{{2, 0, 2, 1}, {0, 1, 2, 1}, {3, 1, 3, 1}}));
  // A colour given by the caller is the outside instead.
  const GridPicture pic({{X, M, X}}, "t");
  EXPECT_EQ(mj::RegionFromPicture(pic, 0x202020), (std::vector<R>{{1, 0, 1, 1}}));
}

TEST_F(SpeakBoxTest, OneWindowPerSeatCreatedParkedAndReused) {
  mj::ScaleX = 0.78125f;
  mj::ScaleY = 0.78125f;
  struct Park {
    int seat;
    double left, top, labelX, labelY;
  } parks[] = {
      {0, -6 * 15, 8550 * 0.78125 + 1500, 260 * 0.78125, 180 * 0.78125},
      {1, -7 * 15, 3000 * 0.78125 + 1500, 570 * 0.78125, 350 * 0.78125},
      {2, 6150 * 0.78125 + 3000, -3 * 15, 450 * 0.78125, 620 * 0.78125},
      {3, 11400 * 0.78125 + 3000, -3 * 15, 270 * 0.78125, 470 * 0.78125},
  };
  for (const Park& p : parks) {
    mj::CreateSpeakBox(p.seat);
    mj::frmSpeakBox* box = mj::FindSpeakBox("speak" + std::to_string(p.seat));
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->Visible());  // parked until its first phrase
    EXPECT_TRUE(box->StayOnTop());
    EXPECT_EQ(box->labPhrase.Caption(), "  ");
    EXPECT_DOUBLE_EQ(box->Left(), p.left) << p.seat;
    EXPECT_DOUBLE_EQ(box->Top(), p.top) << p.seat;
    EXPECT_DOUBLE_EQ(box->labPhrase.Left(), p.labelX);
    EXPECT_DOUBLE_EQ(box->labPhrase.Top(), p.labelY);
    EXPECT_EQ(box->labPhrase.Width(), 2100);  // the label's size is not scaled
  }
  mj::frmSpeakBox* first = mj::FindSpeakBox("speak2");
  mj::CreateSpeakBox(2);
  EXPECT_EQ(mj::FindSpeakBox("speak2"), first);
  mj::frmSpeakBox other;
  int32_t colour = 0;
  EXPECT_FALSE(mj::ShapeSpeakBox(other, 2, colour));
  EXPECT_EQ(other.Tag, "");
}

TEST_F(SpeakBoxTest, FadeFollowsTheReceiversValuesAt15Point6MsATick) {
  mj::CreateSpeakBox(3);
  mj::frmSpeakBox& box = *mj::FindSpeakBox("speak3");
  const int64_t t0 = plat::NowMs();
  box.showMe(3, "快点", 210, 8, 4, 2000);
  EXPECT_TRUE(box.Visible());
  EXPECT_EQ(box.Opacity(), 0);  // clear until the first tick
  EXPECT_DOUBLE_EQ(box.Left(), 11400 + 3000);
  EXPECT_DOUBLE_EQ(box.Top(), 3000 + 1500);
  EXPECT_EQ(box.labPhrase.Caption(), "快点");
  struct Tick {
    int n, alpha;
  } ticks[] = {{1, 8}, {2, 16}, {26, 208}, {27, 208}, {276, 208}, {277, 206}, {278, 202}, {328, 2}};
  for (const Tick& t : ticks) {
    const auto at = static_cast<int64_t>(std::floor(t.n * 15.6));
    AdvanceTo(t0, at - 1);
    EXPECT_EQ(box.Counter(), 8 * (t.n - 1)) << "before tick " << t.n;
    AdvanceTo(t0, at);
    EXPECT_EQ(box.Counter(), 8 * t.n) << "tick " << t.n;
    EXPECT_EQ(box.Opacity(), t.alpha) << "tick " << t.n;
    EXPECT_DOUBLE_EQ(box.Left(), 14400);
  }
  // Tick 329, 5,132 ms after the start: the limit falls to -2 (refused as an
  // alpha), the text goes and the window is parked off the screen.
  AdvanceTo(t0, 5132);
  EXPECT_EQ(box.AlphaLimit(), -2);
  EXPECT_EQ(box.Opacity(), 2);
  EXPECT_EQ(box.labPhrase.Caption(), "");
  EXPECT_DOUBLE_EQ(box.Left(), -2 * box.Width());
  EXPECT_FALSE(box.tmrFadeIn.Enabled());
  // A parked balloon is hidden: no faint topmost window left to catch clicks.
  EXPECT_FALSE(box.Visible());
  loop.Advance(1000);
  EXPECT_EQ(box.Counter(), 8 * 329);
  box.showMe(3, "再来", 210, 8, 4, 2000);
  EXPECT_TRUE(box.Visible());
  EXPECT_DOUBLE_EQ(box.Left(), 14400);
}

TEST_F(SpeakBoxTest, NewPhraseRestartsTheFadeAndSeatsFadeIndependently) {
  mj::CreateSpeakBox(1);
  mj::CreateSpeakBox(2);
  mj::frmSpeakBox& left = *mj::FindSpeakBox("speak1");
  mj::frmSpeakBox& top = *mj::FindSpeakBox("speak2");
  const int64_t t0 = plat::NowMs();
  left.showMe(1, "one", 210, 8, 4, 2000);
  AdvanceTo(t0, 2000);  // 128 ticks: holding at 208
  EXPECT_EQ(left.Opacity(), 208);
  top.showMe(2, "top", 210, 8, 4, 2000);
  left.showMe(1, "two", 210, 8, 4, 2000);
  EXPECT_EQ(left.labPhrase.Caption(), "two");
  AdvanceTo(t0, 2015);
  EXPECT_EQ(left.Counter(), 8);
  EXPECT_EQ(left.Opacity(), 8);
  EXPECT_EQ(top.Opacity(), 8);
  // A seat outside 0..3 fades wherever the window is.
  left.showMe(7, "seven", 210, 8, 4, 2000);
  EXPECT_DOUBLE_EQ(left.Left(), 1050 + 3000);
}

TEST(SetFormAlpha, RefusesValuesOutsideTheByte) {
  plat::Form f("f");
  for (int alpha : {-1, 256, -2}) EXPECT_FALSE(mj::SetFormAlpha(f, alpha)) << alpha;
  EXPECT_EQ(f.Opacity(), 255);
  EXPECT_TRUE(mj::SetFormAlpha(f, 0));
  EXPECT_EQ(f.Opacity(), 0);
  mj::SetFormTopmost(f, -1);
  EXPECT_TRUE(f.StayOnTop());
  mj::SetFormTopmost(f, 1);
  EXPECT_FALSE(f.StayOnTop());
}

}  // namespace
