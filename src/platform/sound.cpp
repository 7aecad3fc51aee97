/*
 * Holds a pointer to the sound device without owning it, and hands out a do-nothing one while that
 * pointer is null.
 */
#include "platform/sound.h"

namespace plat {

namespace {
class SilentDevice : public SoundDevice {
 public:
  void Play(const std::string&, bool) override {}
  void Stop() override {}
  void SetVolume(int) override {}
};
SoundDevice* g_device = nullptr;
}  // namespace

void InstallSoundDevice(SoundDevice* device) { g_device = device; }

SoundDevice& Sound() {
  static SilentDevice silent;
  return g_device ? *g_device : silent;
}

}  // namespace plat
