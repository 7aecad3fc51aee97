/*
 * Centring adds half the difference in size to the target's corner; a side window larger than its
 * target therefore sticks out equally on both sides.
 */
#include "window/side_window.h"

#include "window/main_form.h"

namespace mj {

void CentreOnTableWindow(plat::Form& window) {
  if (!MainForm) return;
  window.Move(MainForm->Left() + (MainForm->Width() - window.Width()) / 2,
              MainForm->Top() + (MainForm->Height() - window.Height()) / 2);
}

void CentreOverTableArea(plat::Form& window) {
  if (!MainForm) return;
  const plat::PictureBox& pic = MainForm->Pic1;
  // Pic1's place is relative to the table window, hence both offsets.
  window.Move(MainForm->Left() + pic.Left() + (pic.Width() - window.Width()) / 2,
              MainForm->Top() + pic.Top() + (pic.Height() - window.Height()) / 2);
}

}  // namespace mj
