// The sound settings window VosSet: four toggles (background music, system
// sounds, function sounds, the voice dialect) that take effect at once, OK,
// which keeps them, and Cancel, which flips back every toggle clicked an odd
// number of times since the last OK or Cancel. Made on first use, afterwards
// only hidden and shown.
#pragma once

#include <array>

#include "platform/controls.h"

namespace mj {

class SoundSettingsForm : public plat::Form {
 public:
  SoundSettingsForm();

  plat::ControlArray<plat::Image> Image1;    // (0..3) the option captions
  plat::ControlArray<plat::Image> Command2;  // (0..3) the toggles
  plat::ControlArray<plat::Image> Command1;  // 0 OK, 1 Cancel

  void Form_Load();
  void Command2_Click(int index);
  void Command1_Click(int index);

  // Per toggle: clicked an odd number of times since the load, OK or Cancel.
  std::array<bool, 4> OptionChanged{};

 private:
  void Flip(int index, bool tellPlugin);
  void ShowOption(int index);
  void SwitchBackgroundMusic(bool on);
  void SwitchDialect(bool regional);
};

// The window, made and loaded (still hidden) when it does not exist.
SoundSettingsForm& VosSet();
SoundSettingsForm* VosSetIfLoaded();
// The sound-settings button: placed by the table window's size, then shown
// when hidden or hidden when shown.
void ToggleSoundSettings();
void UnloadSoundSettings();

}  // namespace mj
