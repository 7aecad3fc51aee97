/*
 * Holds the sound switches, file paths and sound-engine flags, and resets them to off and empty.
 */
#include "data/sound_options.h"

namespace mj {

plat::Int16 BackgroundMusic;
plat::Int16 SystemSounds;
plat::Int16 FunctionSounds;
plat::FixedArray<std::string, 0, 100> SoundPath;
std::string VoicePath;
bool SoundDeviceMade = false;
bool SoundBufferMade = false;

void ResetSoundOptions() {
  BackgroundMusic = 0;
  SystemSounds = 0;
  FunctionSounds = 0;
  SoundPath.Fill("");
  VoicePath.clear();
  // These two flags are only a record of the engine's state; clearing them releases no device or
  // buffer.
  SoundDeviceMade = false;
  SoundBufferMade = false;
}

}  // namespace mj
