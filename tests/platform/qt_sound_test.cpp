// The real sound device, loaded from its module as the program loads it. The
// test machines have no audio output: there a playable file must still be
// refused at once (the engine then switches effect sounds off), and nothing
// may crash or hang afterwards. On a machine with an output the same file
// plays. Without its module the device refuses every sound.
#include <gtest/gtest.h>

#include <QAudioDevice>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/qt/qt_parts.h"
#include "platform/sound.h"

namespace {

void Put16(std::vector<uint8_t>& b, unsigned v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
void PutId(std::vector<uint8_t>& b, const char* id) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(id[i]));
}

struct WaveFormat {
  unsigned formatTag = 1;
  unsigned bits = 16;
  unsigned channels = 1;
  uint32_t rate = 8000;
  uint32_t samples = 800;  // 0.1 s
  int extraChunk = 0;      // the size of a LIST chunk before the format (0: none)
};

// A RIFF wave file: a 440 Hz tone in the given sample format.
std::vector<uint8_t> Wave(const WaveFormat& s) {
  const uint32_t frame = s.channels * s.bits / 8;
  std::vector<uint8_t> data;
  for (uint32_t i = 0; i < s.samples; ++i) {
    const int v = int(8000 * std::sin(i * 2 * 3.14159265 * 440 / s.rate));
    for (unsigned c = 0; c < s.channels; ++c)
      for (unsigned k = 0; k < s.bits / 8; ++k) data.push_back(uint8_t(k == 0 ? v : v >> 8));
  }
  std::vector<uint8_t> b;
  PutId(b, "RIFF");
  Put32(b, 0);  // patched below
  PutId(b, "WAVE");
  if (s.extraChunk) {
    PutId(b, "LIST");
    Put32(b, uint32_t(s.extraChunk));
    for (int i = 0; i < s.extraChunk + (s.extraChunk & 1); ++i) b.push_back('x');  // with its pad byte
  }
  PutId(b, "fmt ");
  Put32(b, 16);
  Put16(b, s.formatTag);
  Put16(b, s.channels);
  Put32(b, s.rate);
  Put32(b, s.rate * frame);
  Put16(b, frame);
  Put16(b, s.bits);
  PutId(b, "data");
  Put32(b, uint32_t(data.size()));
  for (uint8_t v : data) b.push_back(v);
  const uint32_t riff = uint32_t(b.size() - 8);
  for (int i = 0; i < 4; ++i) b[4 + i] = uint8_t(riff >> (8 * i));
  return b;
}

bool HaveOutput() { return !QMediaDevices::audioOutputs().isEmpty(); }

// Lets the effect load and start in the background for a moment.
void RunEventsFor(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

class QtSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    plat::InstallSoundDevice(Device());
  }
  static plat::SoundDevice* Device() {
    static std::unique_ptr<plat::SoundDevice> device = plat::qtb::MakeQtSound(MJ_SOUND_MODULE);
    return device.get();
  }
  void TearDown() override {
    plat::Sound().Stop();
    plat::InstallSoundDevice(nullptr);
  }
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = dir.path().toStdString() + "/" + name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
  }
  // The device error of a Play, or "" when it played.
  static std::string PlayError(const std::string& path, bool loop = false) {
    try {
      plat::Sound().Play(path, loop);
      return "";
    } catch (const plat::RuntimeError& e) {
      EXPECT_EQ(e.code(), plat::ErrorCode::DeviceError);
      return e.what();
    }
  }
  QTemporaryDir dir;
};

TEST_F(QtSoundTest, APlayableFilePlaysOrIsRefusedForWantOfAnOutputDevice) {
  struct Case {
    const char* name;
    WaveFormat format;
  } cases[] = {
      {"mono16.wav", {}},
      {"stereo8.wav", {.bits = 8, .channels = 2}},
      {"int32.wav", {.bits = 32, .rate = 22050, .samples = 2205}},
      {"listchunk.wav", {.extraChunk = 4}},
  };
  for (const auto& c : cases) {
    const std::string path = Write(c.name, Wave(c.format));
    for (bool loop : {false, true}) {
      const std::string error = PlayError(path, loop);
      if (HaveOutput())
        EXPECT_EQ(error, "") << c.name;
      else
        EXPECT_EQ(error, "no audio output device") << c.name;
      RunEventsFor(50);
      // A refused sound leaves no buffer; stopping and the volume change nothing.
      EXPECT_NO_THROW(plat::Sound().SetVolume(-1500));
      EXPECT_NO_THROW(plat::Sound().Stop());
    }
  }
}

TEST_F(QtSoundTest, FilesThatCannotBePlayedAreRefusedAtOnce) {
  std::vector<uint8_t> noData = Wave({.samples = 0});
  std::vector<uint8_t> truncated = Wave({});
  truncated.resize(30);  // inside the format chunk
  std::vector<uint8_t> headerOnly = Wave({});
  headerOnly.resize(44);  // the data chunk's header without any sound
  std::vector<uint8_t> garbage(300, 0x5A);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* error;
  } cases[] = {
      {"garbage.wav", garbage, "not a wave file"},
      {"empty.wav", {}, "not a wave file"},
      {"mp3.wav", Wave({.formatTag = 0x55}), "unsupported wave format"},
      {"adpcm.wav", Wave({.formatTag = 2, .bits = 4}), "unsupported wave format"},
      {"pcm24.wav", Wave({.bits = 24}), "unsupported wave format"},
      {"float32.wav", Wave({.formatTag = 3, .bits = 32}), "unsupported wave format"},
      {"extensible.wav", Wave({.formatTag = 0xFFFE}), "unsupported wave format"},
      {"oddchunk.wav", Wave({.extraChunk = 3}), "unsupported wave layout"},
      {"nochannels.wav", Wave({.channels = 0}), "unsupported wave format"},
      {"nodata.wav", noData, "wave file without sound"},
      {"headeronly.wav", headerOnly, "wave file without sound"},
      {"truncated.wav", truncated, "damaged wave format"},
  };
  for (const auto& c : cases) {
    const std::string error = PlayError(Write(c.name, c.bytes));
    EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
  }
  const std::string missing = dir.path().toStdString() + "/missing.wav";
  EXPECT_NE(PlayError(missing).find("cannot open sound file"), std::string::npos);
  EXPECT_NE(PlayError(dir.path().toStdString()).find("not a wave file"), std::string::npos);  // a folder
  RunEventsFor(50);
  EXPECT_NO_THROW(plat::Sound().Stop());
}

TEST_F(QtSoundTest, WithoutItsModuleEverySoundIsRefusedAndNothingElseFails) {
  const std::string path = Write("mono16.wav", Wave({}));
  auto missing = plat::qtb::MakeQtSound(dir.path().toStdString() + "/no-such-module.so");
  plat::InstallSoundDevice(missing.get());
  for (int i = 0; i < 2; ++i) {  // the load is tried once; the answer stays
    const std::string error = PlayError(path);
    EXPECT_EQ(error.rfind("no sound device: ", 0), 0u) << error;
    EXPECT_NE(error.find("no-such-module.so"), std::string::npos) << error;
    EXPECT_NO_THROW(plat::Sound().SetVolume(-1500));
    EXPECT_NO_THROW(plat::Sound().Stop());
  }
  plat::InstallSoundDevice(Device());
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
