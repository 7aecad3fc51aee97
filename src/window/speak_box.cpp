/*
 * Shows players' phrases in balloon windows, one per relative seat, and animates their
 * translucency with a timer. Creating a balloon tags it, cuts its outline from its picture and
 * parks it hidden; showing a phrase moves it beside the seat and restarts the fade. Each timer
 * tick then raises the opacity, holds it, lowers it and finally parks the window again. The
 * windows are owned by one list and found by tag, so a balloon must be created before it can be
 * looked up.
 */
#include "window/speak_box.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "data/startup_state.h"
#include "platform/picture.h"
#include "window/main_form.h"

namespace mj {

namespace {

using plat::kTwipsPerPixel;

struct SeatPlace {
  double x, y;            // the window while shown, twips before scaling
  double labelX, labelY;  // the text inside the window
};
// Indexed by relative seat; the scale factors and the table window's position are applied when a
// place is used.
constexpr SeatPlace kPlaces[4] = {
    {1500, 8550, 260, 180},
    {1050, 3000, 570, 350},
    {6150, 1050, 450, 620},
    {11400, 3000, 270, 470},
};

// Holding the windows by pointer keeps found addresses valid while the list grows; they end when
// the list is cleared.
std::vector<std::unique_ptr<frmSpeakBox>> g_boxes;

double ShownLeft(int seat) { return kPlaces[seat].x * ScaleX + (MainForm ? MainForm->Left() : 0); }
double ShownTop(int seat) { return kPlaces[seat].y * ScaleY + (MainForm ? MainForm->Top() : 0); }

// Milliseconds from fade tick n to tick n + 1 at 15.6 ms a tick.
int TickGap(int64_t n) { return static_cast<int>(((n + 1) * 156) / 10 - (n * 156) / 10); }

}  // namespace

frmSpeakBox::frmSpeakBox()
    : plat::Form("frmSpeakBox"),
      picSplash(Add(std::make_unique<plat::PictureBox>("picSplash"))),
      labPhrase(Add(std::make_unique<plat::Label>("labPhrase"))) {
  for (int i = 0; i <= 3; ++i) imgSpeakBox[i] = plat::LoadDesignPicture("balloon" + std::to_string(i));
  picSplash.SetVisible(false);
  labPhrase.Move(0, 0, 2100, 750);
  plat::Font font;
  font.face = "SimSun";
  font.points = 10.5;
  labPhrase.SetFont(font);
  tmrFadeIn.SetInterval(TickGap(0));
  tmrFadeIn.OnTimer = [this] { tmrFadeIn_Timer(); };
}

// The timer's callback holds this window's address, so it is stopped before the members go.
frmSpeakBox::~frmSpeakBox() { tmrFadeIn.SetEnabled(false); }

// May be called while an earlier phrase is still fading: the window then keeps its current opacity
// until a tick changes it, and text and counters start over. The limit has to be set anew each
// time because the fade-out counts it down.
void frmSpeakBox::showMe(int seat, const std::string& phrase, plat::Int16 perc, plat::Int16 fadeIn, plat::Int16 fadeOut,
                         plat::Int16 showTime) {
  if (seat >= 0 && seat <= 3) Move(ShownLeft(seat), ShownTop(seat));
  if (!Visible()) {
    // It starts clear and fades in from there.
    SetFormAlpha(*this, 0);
    Show();
  }
  limit_ = perc;
  fadeInStep_ = fadeIn;
  fadeOutStep_ = fadeOut;
  holdLength_ = showTime;
  labPhrase.SetCaption(phrase);
  ticks_ = 0;
  tmrFadeIn.SetInterval(TickGap(0));
  tmrFadeIn.SetEnabled(true);
  counter_ = 0;
}

// With limit 200, steps 5 in and 10 out and hold 100, the opacity climbs to 195 at tick 39 and
// stays there until the counter reaches 305 at tick 61. The limit then drops by 10 a tick, first
// to 190, and reaches 0 at tick 80, where the window is parked.
void frmSpeakBox::tmrFadeIn_Timer() {
  ++ticks_;
  // The gaps come from rounded-down running totals, so the error does not add up: 15, 16, 15, 16,
  // 16 ms make exactly 78 ms for five ticks.
  tmrFadeIn.SetInterval(TickGap(ticks_));
  counter_ = counter_ + fadeInStep_;
  if (counter_ < limit_) SetFormAlpha(*this, counter_);
  if (counter_ > limit_ + holdLength_) {
    limit_ = limit_ - fadeOutStep_;
    // A last step below zero is refused and leaves the opacity as it was; the window is hidden
    // right after.
    SetFormAlpha(*this, limit_);
    if (limit_ <= 1) {
      tmrFadeIn.SetEnabled(false);
      labPhrase.SetCaption("");
      // Parked: out of the way and hidden, so that it catches no clicks on a
      // screen beside this one.
      Move(-2 * Width(), Top());
      Hide();
    }
  }
}

// A row of six pixels with the outside colour at 0, 1 and 4 yields two rectangles: x 2 width 2,
// and x 5 width 1. The top byte of each pixel is masked off, so it plays no part in the
// comparison.
std::vector<plat::Form::Rect> RegionFromPicture(const plat::Picture& picture, uint32_t transparentRgb) {
  std::vector<plat::Form::Rect> region;
  const int w = picture.Width();
  const int h = picture.Height();
  auto inside = [&](int x, int y) { return (picture.PixelAt(x, y) & 0xFFFFFFu) != (transparentRgb & 0xFFFFFFu); };
  for (int y = 0; y < h; ++y) {
    int x = 0;
    while (x < w) {
      while (x < w && !inside(x, y)) ++x;
      if (x == w) break;
      const int start = x;
      while (x < w && inside(x, y)) ++x;
      region.push_back({start, y, x - start, 1});
    }
  }
  return region;
}

// The seat must be 0 to 3, as it indexes the pictures. The window is not added to the list here;
// that is the caller's part. Without a picture the window gets size zero and no outline.
bool ShapeSpeakBox(frmSpeakBox& window, int seat, int32_t& colour) {
  const std::string tag = "speak" + std::to_string(seat);
  if (FindSpeakBox(tag)) return false;
  window.Tag = tag;
  const plat::PictureRef picture = window.imgSpeakBox[seat];
  window.picSplash.SetAutoSize(true);
  window.picSplash.SetPicture(picture);
  window.SetPicture(picture);
  window.picSplash.SetBorderStyle(false);
  window.Hide();
  const int w = picture ? picture->Width() : 0;
  const int h = picture ? picture->Height() : 0;
  window.Move(window.Left(), window.Top(), w * kTwipsPerPixel, h * kTwipsPerPixel);
  if (picture) {
    // The colour found is also handed back to the caller through the reference.
    if (colour < 1) colour = static_cast<int32_t>(picture->PixelAt(0, 0) & 0xFFFFFFu);
    window.SetShapeMask(RegionFromPicture(*picture, static_cast<uint32_t>(colour)));
  }
  window.picSplash.SetPicture(nullptr);
  return true;
}

void CreateSpeakBox(int seat) {
  auto window = std::make_unique<frmSpeakBox>();
  int32_t colour = 0;
  // Shaping comes before the window joins the list, so for a seat that already has a balloon the
  // new window is simply destroyed on return.
  if (!ShapeSpeakBox(*window, seat, colour)) return;
  frmSpeakBox& box = *window;
  g_boxes.push_back(std::move(window));
  box.labPhrase.SetCaption("  ");
  // Seats 0 and 1 wait beyond the left edge, seats 2 and 3 above the top; showing a phrase sets
  // both coordinates, so either place will do.
  if (seat <= 1)
    box.Move(-box.Width(), ShownTop(seat));
  else
    box.Move(ShownLeft(seat), -box.Height());
  box.labPhrase.Move(kPlaces[seat].labelX * ScaleX, kPlaces[seat].labelY * ScaleY);
  SetFormTopmost(box, -1);
  // Parked until its first phrase (showMe shows it).
}

bool SetFormAlpha(plat::Form& window, int alpha) {
  if (alpha < 0 || alpha > 255) return false;
  window.SetOpacity(alpha);
  return true;
}

void SetFormTopmost(plat::Form& window, int flag) { window.SetStayOnTop(flag == -1); }

frmSpeakBox* FindSpeakBox(const std::string& tag) {
  for (const auto& box : g_boxes)
    if (box->Tag == tag) return box.get();
  return nullptr;
}

void UnloadSpeakBoxes() { g_boxes.clear(); }

}  // namespace mj
