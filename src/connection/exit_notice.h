// The exit notice frmOtherExit: a small borderless dialog with a text and two
// picture buttons, shown when the table cannot go on. OK leaves the table for
// the lobby; Cancel keeps the table window up and makes the start button leave
// the table. Both do nothing while a hand is being played.
#pragma once

#include <memory>
#include <string>

#include "platform/controls.h"

namespace mj {

class OtherExitForm : public plat::Form {
 public:
  OtherExitForm();

  plat::Label& Label1;
  plat::Image& imgOK;
  plat::Image& imgCancel;

  void Form_Load();
  void imgOK_Click();
  void imgCancel_Click();
};

// The notice while it is loaded, else null.
OtherExitForm* frmOtherExit();
// Loads the notice (when it is not loaded), puts the text into Label1, centres
// it over the table window as a topmost window and shows it (not modal).
void ShowExitNotice(const std::string& text);
// Unloads the notice; the object goes once none of its handlers runs.
void UnloadFrmOtherExit();

}  // namespace mj
