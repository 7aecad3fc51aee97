// The one sound buffer of the client: plays one wav file at a time, once or
// looped, stopping whatever played before; stop; volume.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace plat {

class SoundDevice {
 public:
  virtual ~SoundDevice() = default;
  // Loads the file into the buffer and starts it; the previous sound stops.
  // Raises a run-time error when the file cannot be loaded or played.
  virtual void Play(const std::string& path, bool loop) = 0;
  virtual void Stop() = 0;
  // Volume in hundredths of a decibel of attenuation, -10000 (silent) to 0 (full).
  virtual void SetVolume(int hundredthsDb) = 0;
};

void InstallSoundDevice(SoundDevice* device);
// The installed device; a silent one when none is installed.
SoundDevice& Sound();

}  // namespace plat
