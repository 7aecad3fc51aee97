// The speech balloons: one shaped, translucent top-level window per relative
// seat that shows another player's quick phrase beside that seat, fades in,
// holds, fades out and is then parked off the screen. A seat's window is
// created with its first balloon and reused for every later one.
#pragma once

#include <cstdint>
#include <string>

#include "platform/controls.h"
#include "platform/fixed_array.h"
#include "platform/numbers.h"
#include "platform/timer.h"

namespace mj {

class frmSpeakBox : public plat::Form {
 public:
  frmSpeakBox();
  ~frmSpeakBox() override;

  // The balloon pictures by relative seat (0 own, 1 left, 2 top, 3 right).
  plat::FixedArray<plat::PictureRef, 0, 3> imgSpeakBox;
  plat::PictureBox& picSplash;
  plat::Label& labPhrase;
  plat::Timer tmrFadeIn;
  // "speak" followed by the relative seat number.
  std::string Tag;

  // Places the window beside the seat (0 to 3; any other seat leaves it where
  // it is), shows the phrase and starts the fade from nothing.
  void showMe(int seat, const std::string& phrase, plat::Int16 perc, plat::Int16 fadeIn, plat::Int16 fadeOut,
              plat::Int16 showTime);
  // One step of the fade.
  void tmrFadeIn_Timer();

  // The fade state as the last tick left it.
  int16_t Counter() const { return counter_; }
  int16_t AlphaLimit() const { return limit_; }

 private:
  plat::Int16 counter_, limit_, fadeInStep_, fadeOutStep_, holdLength_;
  int64_t ticks_ = 0;  // since showMe, for the tick spacing
};

// A fade tick lasts 15.6 ms on average (intervals of 15 and 16 ms in turn):
// the pace the fade was designed for, about five seconds per balloon.
constexpr double kFadeTickMs = 15.6;

// Makes sure the seat's balloon window exists: a new one is tagged, shaped from
// its picture, parked off the screen, made topmost and shown.
void CreateSpeakBox(int seat);
// Tags the window and cuts its shape from the seat's balloon picture, the
// colour (an RGB value; below 1 means the top-left pixel's colour) marking the
// outside. False, and nothing done, when the seat already has a window.
bool ShapeSpeakBox(frmSpeakBox& window, int seat, int32_t& colour);
// The window's translucency, 0 to 255; any other value is refused (false).
bool SetFormAlpha(plat::Form& window, int alpha);
// -1 makes the window topmost, any other value not.
void SetFormTopmost(plat::Form& window, int flag);

// The shape of a picture: for every row, one rectangle per run of pixels whose
// colour (RGB) differs from the given one.
std::vector<plat::Form::Rect> RegionFromPicture(const plat::Picture& picture, uint32_t transparentRgb);

// The open balloon window with the tag, or null.
frmSpeakBox* FindSpeakBox(const std::string& tag);
// Closes every balloon window (the process's end, and between tests).
void UnloadSpeakBoxes();

}  // namespace mj
