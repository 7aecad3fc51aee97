// A side window that is created and loaded when first used and afterwards only
// hidden and shown, until it is unloaded.
#pragma once

#include <memory>

namespace mj {

// Every side window over the table is translucent, a layered window of this
// alpha (0..255).
inline constexpr int kSideWindowAlpha = 200;

template <typename T>
class SideWindow {
 public:
  T& Get() {
    if (!window_) {
      window_ = std::make_unique<T>();
      window_->Form_Load();
    }
    return *window_;
  }
  T* IfLoaded() const { return window_.get(); }
  void Unload() { window_.reset(); }

 private:
  std::unique_ptr<T> window_;
};

}  // namespace mj
