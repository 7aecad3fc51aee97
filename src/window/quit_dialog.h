// The quit dialog frmExit: asks whether the player really leaves (with a
// warning during a hand); its confirm button leaves the table and hands over
// to the lobby, its cancel button closes it. A translucent side window, made
// on its first display and closed (destroyed) by its own buttons, the hand
// start and the boss key of Pic2 and the message list.
#pragma once

#include "platform/controls.h"

namespace mj {

class ExitForm : public plat::Form {
 public:
  ExitForm();

  plat::Image& pbCloseMe;  // confirm
  plat::Image& pbCancel;
  plat::Label& Label1;  // the question
  plat::Label& Label2;  // the warning during a hand

  // Translucent; the buttons' size and pictures; the warning by the state of
  // the table; no background while the seat shuffle runs.
  void Form_Load();
  void pbCancel_Click();
  // Leaves the table. Both buttons are disabled for the whole sequence, whose
  // waits handle events: a second confirm and a cancel meanwhile do nothing.
  void pbCloseMe_Click();

 private:
  bool confirming_ = false;
};

// The dialog, made and loaded (still hidden) when it does not exist.
ExitForm& frmExit();
// The dialog when it exists, else null.
ExitForm* frmExitIfLoaded();
// The quit button and Esc: hidden when visible, otherwise centred over the
// table window, its warning set and shown.
void ToggleQuitDialog();
// Closes the dialog: hidden at once, destroyed once none of its handlers runs
// (never under its own handler); the next display builds it anew.
void CloseQuitDialog();
// Destroys the dialog at once (the reset of all shared state).
void UnloadQuitDialog();

}  // namespace mj
