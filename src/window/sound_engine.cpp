#include "window/sound_engine.h"

#include <exception>

#include "platform/controls.h"
#include "platform/errors.h"
#include "platform/process.h"
#include "platform/sound.h"

namespace mj {

namespace {

// A sound error ends the procedure: that one sound is skipped. The options
// change only by the player's hand (a missing voice file must not silence
// every later sound while the settings still show them on).
template <typename F>
void Guarded(F&& body) {
  try {
    body();
  } catch (const std::exception&) {
  }
}

// Plays asked of the device so far (the start-up's loop waits on the first paint).
int g_plays = 0;

bool AllDigits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

void InitSoundPaths() {
  static const char* const kFiles[] = {"majiang.wav", "dapai.wav", "qupai.wav", "xipai.wav", "zhise.wav", "tishi.wav"};
  const std::string app = plat::AppPath();
  for (int i = 0; i < 6; ++i) SoundPath[i + 1] = app + "/../common/music/" + kFiles[i];
  VoicePath = app + "/../common/mj/";
}

void InitSound(const plat::Form&) {
  // The platform's sound device needs no window and no set-up of its own; a
  // missing output device shows as a failing PlaySound.
  Guarded([] { SoundDeviceMade = true; });
}

void PlaySound(const std::string& path, int loopFlag, int) {
  Guarded([&] {
    // The old buffer goes first: when the new file cannot be played, nothing
    // plays (the device stops the previous sound before it loads the next).
    SoundBufferMade = false;
    ++g_plays;
    if (!SoundDeviceMade) throw plat::RuntimeError(plat::ErrorCode::DeviceError, "no sound device");
    plat::Sound().Play(path, loopFlag != 0);
    SoundBufferMade = true;
  });
}

void StopSound() {
  Guarded([] {
    if (SoundBufferMade) plat::Sound().Stop();
  });
}

void SetSoundVolume(int32_t v) {
  if (!SoundBufferMade || v < 0 || v > 3000) return;
  Guarded([v] { plat::Sound().SetVolume(v - 3000); });
}

// No background music segment is ever made, so there is nothing to stop.
void StopMusic() {}

void StartSoundEngine(plat::Form& owner) {
  BackgroundMusic = -1;
  SystemSounds = -1;
  FunctionSounds = -1;
  InitSoundPaths();
  if (FunctionSounds != 0) {
    InitSound(owner);
    // The loop starts as soon as the table is on the screen: the device's
    // first sound loads its libraries, which the window does not wait for.
    // A sound played meanwhile would have cut the loop off had it started
    // here, so the loop then stays off, as it would have been.
    const int plays = g_plays;
    owner.AfterFirstPaint([plays] {
      if (g_plays != plays) return;
      StopSound();
      PlayBackgroundLoop();
    });
  }
}

void PlayBackgroundLoop() {
  PlaySound(SoundPath[kSoundBackground], -1);
  SetSoundVolume(3000);
}

void PlayEffectSound(int n) {
  if (FunctionSounds == 0) return;
  PlaySound(SoundPath[n], 0);
  SetSoundVolume(3000);
}

std::string VoiceFile(const PlayerInfoRec& player, const std::string& suffix) {
  if (VoicePath.empty() || !AllDigits(player.VoiceDialect) || !AllDigits(player.VoiceCode) || !AllDigits(suffix))
    return "";
  return VoicePath + "v" + player.VoiceDialect + player.VoiceCode + std::to_string(static_cast<int>(player.Sex)) +
         std::to_string(static_cast<int>(player.VoicePart)) + suffix + ".wav";
}

std::string TileVoiceSuffix(int tile) {
  const int suit = (tile >> 4) & 0xFF;
  const int rank = tile & 15;
  int digit = 0;
  int maxRank = 9;
  switch (suit) {
    case 1:
      digit = 1;
      maxRank = 7;
      break;
    case 2: digit = 2; break;
    case 4: digit = 8; break;
    case 8: digit = 4; break;
    default: return "";
  }
  if (tile < 0 || tile > 0xFF || rank < 1 || rank > maxRank) return "";
  return std::to_string(digit) + std::to_string(rank);
}

void PlayVoice(const PlayerInfoRec& player, const std::string& suffix) {
  if (FunctionSounds == 0) return;
  const std::string path = VoiceFile(player, suffix);
  if (path.empty()) {
    // Treated like a voice file that is not there: the sound stops and no
    // buffer is left; the next sound plays as usual.
    StopSound();
    SoundBufferMade = false;
    return;
  }
  PlaySound(path, 0);
  SetSoundVolume(3000);
}

}  // namespace mj
