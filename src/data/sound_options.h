// The sound settings, the paths of the sound files and the state of the one
// sound buffer. The settings are switched by the sound settings window and
// never stored; every effect sound and voice plays only while FunctionSounds
// is on.
#pragma once

#include <string>

#include "platform/fixed_array.h"
#include "platform/numbers.h"

namespace mj {

// -1 on, 0 off; all three are switched on at start-up.
extern plat::Int16 BackgroundMusic;  // the looping background sound is wanted
extern plat::Int16 SystemSounds;     // switched by the settings window; nothing reads it
extern plat::Int16 FunctionSounds;   // effect sounds and voices

// Effect sound files: entries 1 to 6 are filled at start-up, the rest stay empty.
extern plat::FixedArray<std::string, 0, 100> SoundPath;
// The voice folder, ending in a slash; every voice file name is appended to it.
extern std::string VoicePath;

// The sound engine's device object (made by InitSound) and whether its one
// buffer currently holds a sound (made by each PlaySound that succeeds).
extern bool SoundDeviceMade;
extern bool SoundBufferMade;

// Everything off and empty, as a fresh process starts.
void ResetSoundOptions();

}  // namespace mj
