/*
 * Plays the dice, wall, wind and compass shows on the table's own images. Each random show makes a
 * ShowRandom, which asks AnimationRandom first if that is set. The shuffle and the rolling dice
 * pause with WaitSeconds, so handlers can run in the middle of them, while SleepSeconds holds a
 * finished picture with no handler running. The shuffle also resets the gang records and draw
 * counters.
 */
#include "table/hand_setup.h"

#include <chrono>
#include <random>

#include "data/gang_records.h"
#include "data/seat_record.h"
#include "data/startup_state.h"
#include "data/table_geometry_state.h"
#include "table/general_helpers.h"
#include "table/picture_resources.h"
#include "table/table_model.h"
#include "window/main_form.h"
#include "window/sound_engine.h"

namespace mj {

std::function<double()> AnimationRandom;

namespace {

using plat::kTwipsPerPixel;

// The random numbers of one show: the test's source, or a generator seeded
// from the seconds since midnight.
class ShowRandom {
 public:
  ShowRandom() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    gen_.seed(static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::seconds>(now).count() % 86400));
  }
  double Next() { return AnimationRandom ? AnimationRandom() : std::uniform_real_distribution<double>(0, 1)(gen_); }
  int Int(int n) { return static_cast<int>(Next() * n); }

 private:
  std::mt19937 gen_;
};

void CopyPicture(plat::ControlArray<plat::Image>& tiles, int to, int from) {
  tiles[to].SetPicture(tiles[from].Picture());
  tiles[to].SetVisible(true);
}

void RollDice(TableWindow& form, ShowRandom& random, int faceA, int faceB) {
  // n is 20 to 24 and the loop includes it, so 21 to 25 pictures flash by, taken from elements 6
  // to 15. The faces are elements 0 to 5, face f at f - 1, so a face of 0 must not get here.
  const int n = random.Int(5) + 20;
  for (int j = 0; j <= n; ++j) {
    form.Sai_Image[0].SetPicture(form.SZ_Image[random.Int(10) + 6].Picture());
    form.Sai_Image[1].SetPicture(form.SZ_Image[random.Int(10) + 6].Picture());
    WaitSeconds(0.002f);
  }
  form.Sai_Image[0].SetPicture(form.SZ_Image[faceA - 1].Picture());
  form.Sai_Image[1].SetPicture(form.SZ_Image[faceB - 1].Picture());
  SleepSeconds(0.6f);
}

}  // namespace

void ShowWallShuffle() {
  TableWindow& form = *MainForm;
  PlayEffectSound(kSoundShuffle);
  static const int kStackZero[8] = {1, 0, 35, 34, 69, 68, 102, 103};
  for (int image : kStackZero) {
    SetTilePicture(image, LyingBack(image / kWallSideTiles));
    form.MJ_Image[image].SetVisible(true);
  }
  for (int k = 1; k <= 16; ++k) {
    // Each start image is copied 16 times in steps of 2: 0 goes to 2, 4 .. 32 and 1 to 3, 5 .. 33,
    // so the next side begins at 34.
    for (int image : kStackZero) CopyPicture(form.MJ_Image, image + 2 * k, image);
    WaitSeconds(0.01f);
  }
  for (int s = 0; s <= 3; ++s) {
    // Cleared after the last wait, so nothing a handler records during the show is left in them.
    for (int i = 0; i <= 26; ++i) GangRecord(s, i) = 0;
    for (int i = 0; i <= 17; ++i) GangPayRecord(s, i) = 0;
    for (int i = 0; i <= 12; ++i) {
      AddedGangRecord(s, i) = 0;
      GangInGangRecord(s, i) = 0;
    }
  }
  DrawnHand = 0;
  SingleDrawCount = 0;
  ExtraTileCount = 0;
}

void ThrowDice(plat::FixedArray<plat::Int16, 0, 3>& dice) {
  TableWindow& form = *MainForm;
  PlayEffectSound(kSoundDice);
  for (int i = 0; i <= 3; ++i)
    if (dice[i] == 0) dice[i] = 1;
  form.Sai_Image[0].Move(400 * ScaleX, 344 * ScaleY);
  form.Sai_Image[1].Move(560 * ScaleX, 344 * ScaleY);
  form.Sai_Image[0].SetVisible(true);
  form.Sai_Image[1].SetVisible(true);
  // One generator serves both throws; a second one seeded within the same second would repeat the
  // first one's sequence.
  ShowRandom random;
  // Copy the faces first: the waits of the rolls let other handlers run.
  const int d0 = dice[0], d1 = dice[1], d2 = dice[2], d3 = dice[3];
  RollDice(form, random, d0, d1);
  RollDice(form, random, d2, d3);
  form.Sai_Image[0].SetVisible(false);
  form.Sai_Image[1].SetVisible(false);
}

void ShowSeatWindDraw(int w) {
  TableWindow& form = *MainForm;
  PlayEffectSound(kSoundDeal);
  const double ux = UnitSizeX[0], uy = UnitSizeY[0];
  const double x0 = form.Pic1.Width() / kTwipsPerPixel / 2 - 2 * ux;
  const plat::Int16 y0 = form.Pic1.Height() / kTwipsPerPixel / 2 - uy;
  for (int i = 0; i <= 3; ++i) {
    form.MJ_Image[i].Move(x0 + i * ux, y0, ux, uy);
    SetTilePicture(i, StandingBack(0));
    form.MJ_Image[i].SetVisible(true);
  }
  SleepSeconds(0.5f);
  ShowRandom random;
  const int k = random.Int(4);
  // The wind pictures run downward from 147: w = 0 shows 147, w = 3 shows 144.
  SetTilePicture(k, 147 - w);
  SleepSeconds(0.5f);
  for (int i = 0; i <= 3; ++i) form.MJ_Image[i].SetVisible(false);
}

void ShowCompass() {
  TableWindow& form = *MainForm;
  // The 0 is replaced in the shared record itself, so later readers see seat code 1 too.
  if (SeatRecord[0].SeatCode == 0) SeatRecord[0].SeatCode = 1;
  LoadGifResource(form.ZhiNan, CompassGifIds[BitIndex(SeatRecord[0].SeatCode)]);
  form.ZhiNan.SetVisible(true);
}

}  // namespace mj
