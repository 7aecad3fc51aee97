/*
 * Runs the sound engine against a recording sound device and compares the exact calls that reach
 * it, in order. A test starts the engine or only initialises it, clears the recording where
 * start-up would disturb it, asks for sounds and reads the calls back as short strings. The
 * options, the sound paths and the installed device are shared state, so tests that replace the
 * device or the window system put them back. Failing devices, bad voice data and missing files
 * must cost one sound and leave the options as they were.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/player_info.h"
#include "data/sound_options.h"
#include "platform/controls.h"
#include "platform/errors.h"
#include "platform/process.h"
#include "platform/process_for_tests.h"
#include "platform/sound.h"
#include "support/game_fixture.h"
#include "window/sound_engine.h"

using namespace mj;

namespace {

const std::string kApp = "/opt/velmora/game";
// Paths are compared as text, so the ".." stays in them just as the engine joins it to the
// application folder.
const std::string kMusic = kApp + "/../common/music/";
const std::string kVoices = kApp + "/../common/mj/";

// A device whose stop and volume fail, as a broken buffer's would.
class BrokenBufferSound : public plat::SoundDevice {
 public:
  // Playing succeeds, so the engine goes on to use the buffer and meets the errors of Stop and
  // SetVolume.
  void Play(const std::string&, bool) override { ++plays; }
  void Stop() override { throw plat::RuntimeError(plat::ErrorCode::DeviceError, "stop"); }
  void SetVolume(int) override { throw plat::RuntimeError(plat::ErrorCode::DeviceError, "volume"); }
  int plays = 0;
};

// A window system whose windows are painted only when the test says so.
class LatePaintScreen : public plat::WindowSystem {
 public:
  class View : public plat::FormView {
   public:
    explicit View(LatePaintScreen& screen) : screen_(screen) {}
    void Invalidate(double, double, double, double) override {}
    void StateChanged() override {}
    void Focus(plat::Control*) override {}
    // The call is kept in the screen's list instead of being run, so one PaintAll serves the views
    // of all forms. The screen must outlive its views.
    void AfterFirstPaint(std::function<void()> fn) override { screen_.waiting.push_back(std::move(fn)); }

   private:
    LatePaintScreen& screen_;
  };
  std::unique_ptr<plat::FormView> CreateView(plat::Form&) override { return std::make_unique<View>(*this); }
  int ScreenWidthPx() override { return 1280; }
  int ScreenHeightPx() override { return 1024; }
  void RepaintNow() override {}
  void PaintAll() {
    // The list is moved out first, so a call that queues another one does not change the vector
    // being walked; the new one waits for the next PaintAll.
    auto calls = std::move(waiting);
    waiting.clear();
    for (const auto& call : calls) call();
  }
  std::vector<std::function<void()>> waiting;
};

// Fills just the four fields that a voice file's name is built from.
PlayerInfoRec Voice(const std::string& dialect, const std::string& code, int sex, int part) {
  PlayerInfoRec p;
  p.VoiceDialect = dialect;
  p.VoiceCode = code;
  p.Sex = sex;
  p.VoicePart = part;
  return p;
}

}  // namespace

class SoundEngineTest : public testsupport::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // Set before any test starts the engine, because the sound paths are built from it.
    plat::SetAppPathForTests(kApp);
  }
  void TearDown() override {
    plat::SetAppPathForTests("");
    GameFixture::TearDown();
  }
  // Start-up, then forget what it played.
  void Started() {
    StartSoundEngine(owner);
    sound.calls.clear();
  }
  // One string per device call in the order made, such as "play /s/a.wav once" or "volume -1500";
  // a stop stays "stop".
  std::vector<std::string> Calls() const {
    std::vector<std::string> out;
    for (const auto& c : sound.calls) {
      if (c.what == "play")
        out.push_back("play " + c.path + (c.loop ? " loop" : " once"));
      else if (c.what == "volume")
        out.push_back("volume " + std::to_string(c.volume));
      else
        out.push_back(c.what);
    }
    return out;
  }
  plat::Form owner{"MainForm"};
};

TEST_F(SoundEngineTest, StartUpSwitchesEverythingOnAndLoopsTheBackgroundAtFullVolume) {
  EXPECT_EQ(FunctionSounds, 0);  // a fresh process starts with everything zeroed
  StartSoundEngine(owner);

  EXPECT_EQ(BackgroundMusic, -1);
  EXPECT_EQ(SystemSounds, -1);
  EXPECT_EQ(FunctionSounds, -1);
  const char* files[] = {"majiang.wav", "dapai.wav", "qupai.wav", "xipai.wav", "zhise.wav", "tishi.wav"};
  // SoundPath counts from 1, the list here from 0. Entries 0 and 7 around the six files stay
  // empty.
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(SoundPath[i], kMusic + files[i - 1]) << i;
  EXPECT_EQ(SoundPath[0], "");
  EXPECT_EQ(SoundPath[7], "");
  EXPECT_EQ(VoicePath, kVoices);
  // The stop comes before any buffer exists, so it reaches no device.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"play " + kMusic + "majiang.wav loop", "volume 0"}));
}

TEST_F(SoundEngineTest, TheBackgroundLoopWaitsForTheWindowsFirstPaintAndYieldsToAnEarlierSound) {
  LatePaintScreen screen;
  // Installed before the forms are made, so that their first paint is under the test's control.
  plat::InstallWindowSystem(&screen);
  plat::Form table("MainForm");
  StartSoundEngine(table);
  EXPECT_EQ(FunctionSounds, -1) << "the options are on at once";
  EXPECT_TRUE(Calls().empty()) << "nothing is played before the window is painted";
  screen.PaintAll();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"play " + kMusic + "majiang.wav loop", "volume 0"}));

  // An effect asked for before the paint plays at once, and the loop, which
  // it would have replaced, does not start after it.
  plat::Form second("MainForm");
  StartSoundEngine(second);
  // Drops whatever the second start-up did to the sound of the first, leaving the effect and the
  // paint to be checked.
  sound.calls.clear();
  PlayEffectSound(kSoundDiscard);
  screen.PaintAll();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"play " + kMusic + "dapai.wav once", "volume 0"}));
  // Taken out while the screen still exists, so that no pointer to a destroyed object stays
  // installed.
  plat::InstallWindowSystem(nullptr);
}

TEST_F(SoundEngineTest, AFailingBackgroundSoundIsSkippedAndTheOptionsStayOn) {
  sound.failOn.insert(kMusic + "majiang.wav");
  StartSoundEngine(owner);
  EXPECT_EQ(FunctionSounds, -1);
  EXPECT_EQ(BackgroundMusic, -1);
  EXPECT_EQ(SystemSounds, -1);
  // No buffer was made, so the volume after it reached nothing.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"play " + kMusic + "majiang.wav loop"}));

  sound.calls.clear();
  PlayEffectSound(kSoundDiscard);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"play " + kMusic + "dapai.wav once", "volume 0"}));
}

TEST_F(SoundEngineTest, EffectSoundsPlayOnceAtFullVolumeOnlyWhileFunctionSoundsIsOn) {
  Started();
  const char* files[] = {"dapai.wav", "qupai.wav", "xipai.wav", "zhise.wav", "tishi.wav"};
  // The effect numbers run from 2 to 6, which is why n - 2 picks the file: number 2 is
  // "dapai.wav".
  for (int n = kSoundDiscard; n <= kSoundCountdown; ++n) {
    sound.calls.clear();
    PlayEffectSound(n);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"play " + kMusic + files[n - 2] + " once", "volume 0"})) << n;
  }
  sound.calls.clear();
  FunctionSounds = 0;
  PlayEffectSound(kSoundDice);
  PlayVoice(Voice("00", "10", 1, 3), kVoiceHu);
  EXPECT_TRUE(sound.calls.empty());
  // The settings window's background switch does not ask FunctionSounds.
  PlayBackgroundLoop();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"play " + kMusic + "majiang.wav loop", "volume 0"}));
}

TEST_F(SoundEngineTest, VoiceFileNamesFollowTheRule) {
  // The paths are enough here: a voice file's name is only put together, and no device is needed.
  InitSoundPaths();
  // A name is "v", dialect, voice code, sex, voice part and suffix, without separators. The second
  // case gives "27", "20", "0", "2" and "06", hence v27200206.wav.
  struct Case {
    PlayerInfoRec who;
    std::string suffix;
    std::string name;
  } cases[] = {
      {Voice("00", "10", 1, 3), kVoiceChi, "v00101301.wav"},
      {Voice("27", "20", 0, 2), kVoiceConcealedGang, "v27200206.wav"},
      {Voice("00", "30", 1, 3), TileVoiceSuffix(0x49), "v00301389.wav"},  // 9 万
      {Voice("00", "10", 0, 2), TileVoiceSuffix(0x85), "v00100245.wav"},  // 5 筒
      {Voice("00", "10", 12, 3), kVoiceHu, "v001012309.wav"},             // the sex byte in decimal
  };
  for (const auto& c : cases) EXPECT_EQ(VoiceFile(c.who, c.suffix), kVoices + c.name) << c.name;
}

// The high digit is the suit and the low digit the rank. Suits 4 and 8 change places, so 0x49
// becomes "89" and 0x85 becomes "45", while 1 and 2 stay. Suit 1 ends at rank 7 and the others at
// 9, so 0x18 and 0x2A are no tiles. 0x121 shows that the whole number is checked, not just its low
// byte.
TEST_F(SoundEngineTest, TileVoiceSuffixExchangesTheSuitBitsOfWanAndTong) {
  struct Case {
    int tile;
    std::string suffix;
  } cases[] = {
      {0x11, "11"},
      {0x17, "17"},
      {0x21, "21"},
      {0x29, "29"},
      {0x41, "81"},
      {0x49, "89"},
      {0x81, "41"},
      {0x85, "45"},
      // No tile: no voice (never a claim's suffix such as "01").
      {0x01, ""},
      {0x18, ""},
      {0x20, ""},
      {0x2A, ""},
      {0x31, ""},
      {0x91, ""},
      {-1, ""},
      {0x121, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TileVoiceSuffix(c.tile), c.suffix) << c.tile;
}

TEST_F(SoundEngineTest, VoiceNamesFromBadServerDataAreRefusedAndOnlyThatVoiceIsSkipped) {
  Started();
  struct Case {
    std::string dialect, code, suffix;
  } bad[] = {
      {"../", "10", "01"}, {"00", "1/", "01"}, {"00", "", "01"},
      {"", "10", "01"},    {"00", "1a", "01"}, {"00", "10", TileVoiceSuffix(0x31)},
  };
  for (const auto& c : bad) {
    EXPECT_EQ(VoiceFile(Voice(c.dialect, c.code, 1, 3), c.suffix), "") << c.dialect << c.code;
    // Gives the engine a buffer to stop. Without a sound before it, the refused voice would cause
    // no device call and the check below would have nothing to see.
    PlayEffectSound(kSoundDeal);
    sound.calls.clear();
    PlayVoice(Voice(c.dialect, c.code, 1, 3), c.suffix);
    EXPECT_EQ(FunctionSounds, -1);
    // Like a missing file: the sound that played stops, nothing new is loaded.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"stop"})) << c.dialect << c.code;
  }
  // Without a voice folder a name would land in the working directory.
  VoicePath.clear();
  EXPECT_EQ(VoiceFile(Voice("00", "10", 1, 3), "01"), "");
}

TEST_F(SoundEngineTest, AMissingVoiceIsSkippedAndTheNextSoundsPlay) {
  Started();
  // Dialect "99", code "10", sex 1, part 3 and the suffix "02" of kVoicePeng.
  const std::string missing = kVoices + "v99101302.wav";
  sound.failOn.insert(missing);
  PlayVoice(Voice("99", "10", 1, 3), kVoicePeng);
  EXPECT_EQ(FunctionSounds, -1);
  EXPECT_EQ(BackgroundMusic, -1);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"play " + missing + " once"}));

  sound.calls.clear();
  SetSoundVolume(3000);  // no buffer is left
  StopSound();
  EXPECT_TRUE(sound.calls.empty());
  PlayEffectSound(kSoundDiscard);
  PlayVoice(Voice("00", "10", 1, 3), kVoiceChi);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"play " + kMusic + "dapai.wav once", "volume 0",
                                               "play " + kVoices + "v00101301.wav once", "volume 0"}));
}

// The device receives the volume minus 3000: 0 becomes -3000, 2999 becomes -1 and 3000 becomes 0,
// which is full volume. Values outside 0 to 3000 are dropped, not clamped, so they cause no call.
TEST_F(SoundEngineTest, VolumeMapsToAttenuationAndIgnoresValuesOutsideTheRange) {
  InitSound(owner);
  SetSoundVolume(3000);  // before the first sound: no buffer
  EXPECT_TRUE(sound.calls.empty());

  // A volume needs a buffer to act on, and playing a sound creates it.
  PlaySound("/s/a.wav", 0);
  sound.calls.clear();
  for (int v : {3001, -1, 100000, -3000}) SetSoundVolume(v);
  EXPECT_TRUE(sound.calls.empty());
  for (int v : {0, 1500, 2999, 3000}) SetSoundVolume(v);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"volume -3000", "volume -1500", "volume -1", "volume 0"}));
}

TEST_F(SoundEngineTest, LoopFlagAndStopping) {
  InitSound(owner);
  StopSound();  // before the first sound: nothing, and no error
  EXPECT_TRUE(sound.calls.empty());
  FunctionSounds = -1;

  // Any flag other than zero loops, not just -1. No volume call appears either: PlaySound does not
  // set one, unlike the effect and voice procedures.
  for (int flag : {-1, 1, 0}) PlaySound("/s/" + std::to_string(flag) + ".wav", flag, 7);
  StopSound();
  StopSound();  // the buffer stays: stopping again is fine
  EXPECT_EQ(Calls(), (std::vector<std::string>{"play /s/-1.wav loop", "play /s/1.wav loop", "play /s/0.wav once",
                                               "stop", "stop"}));
  EXPECT_EQ(FunctionSounds, -1);
  StopMusic();
  // Three plays and two stops: StopMusic adds no device call here.
  EXPECT_EQ(sound.calls.size(), 5u);
}

TEST_F(SoundEngineTest, DeviceErrorsOfEveryProcedureLeaveTheOptionsAlone) {
  // Before InitSound there is no device object: every sound fails.
  BackgroundMusic = -1;
  FunctionSounds = -1;
  PlaySound("/s/a.wav", 0);
  EXPECT_EQ(FunctionSounds, -1);
  EXPECT_TRUE(sound.calls.empty());

  BrokenBufferSound broken;
  plat::InstallSoundDevice(&broken);
  // Initialised again after the broken device is installed, so that the engine works with that
  // one.
  InitSound(owner);
  PlaySound("/s/a.wav", 0);
  EXPECT_EQ(broken.plays, 1);
  StopSound();
  SetSoundVolume(3000);
  EXPECT_EQ(FunctionSounds, -1);
  EXPECT_EQ(BackgroundMusic, -1);
  // The recording device goes back in before the broken one, a local object, is destroyed.
  plat::InstallSoundDevice(&sound);
}
