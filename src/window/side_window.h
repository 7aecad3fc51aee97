// The side windows of the table: one that is created and loaded when first
// used and afterwards only hidden and shown, until it is unloaded; and where a
// side window goes over the table window.
#pragma once

#include <memory>

#include "platform/controls.h"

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

// Centres the window on the table window, or over its table area (twips);
// nothing moves while there is no table window.
void CentreOnTableWindow(plat::Form& window);
void CentreOverTableArea(plat::Form& window);

}  // namespace mj
