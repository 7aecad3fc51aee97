// What the sound module (src/platform/qt/sound, loaded by the first sound)
// and the Qt backend agree on. The module is a separate shared object, so
// that Qt Multimedia and the libraries it brings (the sound server's client,
// the sound-file codecs, Qt Network) are mapped only when the first sound is
// played, after the table window has been painted.
#pragma once

namespace plat {
class SoundDevice;
}

namespace plat::qtb {

// The module's one exported function; the device lives until the process ends.
extern "C" using CreateSoundDeviceFn = plat::SoundDevice * (*)();
inline constexpr const char* kSoundModule = "mjtable_sound.so";
inline constexpr const char* kSoundEntry = "MjCreateSoundDevice";

}  // namespace plat::qtb
