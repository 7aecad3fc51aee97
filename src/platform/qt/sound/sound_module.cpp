// The sound device on Qt Multimedia: one QSoundEffect at a time, made anew for
// every Play (so each sound starts at full volume) and dropped by the next.
// It is a module of its own (qt_sound_module.h), loaded by the first sound.
//
// QSoundEffect plays PCM wav through the audio output without a media backend
// and never blocks; with no output device at all it would pretend to play.
// It also loads and decodes the file in the background and reports a bad
// file only later. So Play first checks the file itself and asks whether an
// output device exists, and raises the device error at once when the sound
// cannot be played; a failure the effect reports afterwards is raised by the
// next Stop or SetVolume of that sound.
#include <QAudio>
#include <QAudioDevice>
#include <QCoreApplication>
#include <QFile>
#include <QMediaDevices>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

#include <cstdint>
#include <fstream>
#include <string>

#include "platform/errors.h"
#include "platform/qt/qt_sound_module.h"
#include "platform/sound.h"

namespace plat::qtb {

namespace {

[[noreturn]] void Fail(const std::string& why) { throw RuntimeError(ErrorCode::DeviceError, why); }

uint32_t Le32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t Le16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }

// Raises unless the file is a RIFF wave that the effect's decoder plays:
// integer PCM of 8, 16 or 32 bits in a plain format chunk (it refuses float
// and the extensible format), no chunk of odd size before the sound data (it
// does not skip the pad byte), and sound data in the file.
void CheckWaveFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail("cannot open sound file " + path);
  in.seekg(0, std::ios::end);
  const long long fileSize = static_cast<long long>(in.tellg());
  in.seekg(0);
  unsigned char head[12];
  if (!in.read(reinterpret_cast<char*>(head), sizeof head) || std::string(reinterpret_cast<char*>(head), 4) != "RIFF" ||
      std::string(reinterpret_cast<char*>(head + 8), 4) != "WAVE")
    Fail("not a wave file: " + path);

  bool haveFormat = false;
  long long pos = 12;
  // Chunks are walked by their sizes, each step moving forward, so a damaged
  // file ends the walk at its end.
  while (pos + 8 <= fileSize) {
    unsigned char chunk[8];
    in.seekg(pos);
    if (!in.read(reinterpret_cast<char*>(chunk), sizeof chunk)) break;
    const std::string id(reinterpret_cast<char*>(chunk), 4);
    const long long size = Le32(chunk + 4);
    if (id == "data") {
      if (!haveFormat) Fail("wave data before its format: " + path);
      if (size == 0 || pos + 8 >= fileSize) Fail("wave file without sound: " + path);
      return;
    }
    if (size & 1) Fail("unsupported wave layout: " + path);
    if (id == "fmt ") {
      unsigned char fmt[16];
      if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), sizeof fmt)) Fail("damaged wave format: " + path);
      const uint16_t tag = Le16(fmt);
      const uint16_t channels = Le16(fmt + 2);
      const uint32_t rate = Le32(fmt + 4);
      const uint16_t bits = Le16(fmt + 14);
      if (tag != 1 || (bits != 8 && bits != 16 && bits != 32) || channels == 0 || rate == 0)
        Fail("unsupported wave format: " + path);
      haveFormat = true;
    }
    pos += 8 + size;
  }
  Fail("wave file without sound: " + path);
}

bool HaveAudioOutput() {
  if (!QCoreApplication::instance()) return false;
  return !QMediaDevices::audioOutputs().isEmpty() && !QMediaDevices::defaultAudioOutput().isNull();
}

class QtSound : public SoundDevice {
 public:
  void Play(const std::string& path, bool loop) override {
    Release();
    CheckWaveFile(path);
    if (!HaveAudioOutput()) Fail("no audio output device");
    // Owned by the application, so that it goes with it at the very end.
    effect_ = new QSoundEffect(QCoreApplication::instance());
    QSoundEffect* effect = effect_;
    QObject::connect(effect, &QSoundEffect::statusChanged, effect, [this, effect] {
      if (effect->status() == QSoundEffect::Error && effect == effect_) failed_ = true;
    });
    effect->setLoopCount(loop ? QSoundEffect::Infinite : 1);
    effect->setSource(QUrl::fromLocalFile(QFile::decodeName(path.c_str())));
    effect->play();
  }

  void Stop() override {
    if (!effect_) return;
    RaiseLateFailure();
    effect_->stop();  // a stopped effect starts again from its beginning
  }

  void SetVolume(int hundredthsDb) override {
    if (!effect_) return;
    RaiseLateFailure();
    // The buffer cannot amplify, and -100 dB is silence: values beyond the
    // range are held at its ends.
    float linear = 1.0f;
    if (hundredthsDb <= -10000)
      linear = 0.0f;
    else if (hundredthsDb < 0)
      linear = QAudio::convertVolume(hundredthsDb / 100.0f, QAudio::DecibelVolumeScale, QAudio::LinearVolumeScale);
    effect_->setVolume(linear);
  }

 private:
  void Release() {
    failed_ = false;
    if (QSoundEffect* old = effect_) {
      effect_ = nullptr;
      old->stop();
      delete old;
    }
  }
  void RaiseLateFailure() {
    if (!failed_) return;
    Release();
    Fail("the sound could not be played");
  }

  QPointer<QSoundEffect> effect_;
  bool failed_ = false;
};

}  // namespace

}  // namespace plat::qtb

extern "C" __attribute__((visibility("default"))) plat::SoundDevice* MjCreateSoundDevice() {
  static plat::qtb::QtSound device;
  return &device;
}
