// The sound device of the Qt backend: the module with the real device
// (qt_sound_module.h) is loaded by the first call. Where it cannot be loaded,
// every Play raises the device error, as a machine without an output does.
#include <dlfcn.h>

#include <QCoreApplication>
#include <memory>
#include <string>

#include "platform/errors.h"
#include "platform/qt/qt_parts.h"
#include "platform/qt/qt_sound_module.h"
#include "platform/sound.h"

namespace plat::qtb {

namespace {

class LazySound : public SoundDevice {
 public:
  explicit LazySound(std::string modulePath) : modulePath_(std::move(modulePath)) {}

  void Play(const std::string& path, bool loop) override {
    SoundDevice* d = Device();
    if (!d) throw RuntimeError(ErrorCode::DeviceError, "no sound device: " + error_);
    d->Play(path, loop);
  }
  void Stop() override {
    if (SoundDevice* d = Device()) d->Stop();
  }
  void SetVolume(int hundredthsDb) override {
    if (SoundDevice* d = Device()) d->SetVolume(hundredthsDb);
  }

 private:
  SoundDevice* Device() {
    if (tried_) return device_;
    tried_ = true;
    std::string path = modulePath_;
    if (path.empty()) {
      if (!QCoreApplication::instance()) {
        error_ = "no application";
        return nullptr;
      }
      path = (QCoreApplication::applicationDirPath() + "/" + kSoundModule).toStdString();
    }
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = dlerror();
      error_ = why ? why : path;
      return nullptr;
    }
    auto create = reinterpret_cast<CreateSoundDeviceFn>(dlsym(handle, kSoundEntry));
    device_ = create ? create() : nullptr;
    if (!device_) error_ = path + " has no " + kSoundEntry;
    return device_;
  }

  const std::string modulePath_;
  bool tried_ = false;
  SoundDevice* device_ = nullptr;
  std::string error_;
};

}  // namespace

std::unique_ptr<SoundDevice> MakeQtSound(const std::string& modulePath) {
  return std::make_unique<LazySound>(modulePath);
}

void InstallQtSound() {
  static std::unique_ptr<SoundDevice> device = MakeQtSound("");
  InstallSoundDevice(device.get());
}

}  // namespace plat::qtb
