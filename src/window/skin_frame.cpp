/*
 * Paints the window's frame from eight pieces of the skin picture, lays out the title strip and
 * runs its caption buttons. DrawSkinFrame works from the window's present size, so it has to run
 * again when that changes. The buttons swap the picture of element 0 for one of their stored
 * pictures, and both share the flag CaptionButtonsNormal: hovering clears it, and a move over the
 * drag strip or the bare window restores both. The drawing and the handlers expect MainForm to
 * exist.
 */
#include "window/skin_frame.h"

#include <cmath>
#include <vector>

#include "data/startup_state.h"
#include "window/huifu_form.h"
#include "window/main_form.h"
#include "window/table_input.h"
#include "window/table_layout.h"
#include "window/talk_form.h"

namespace mj {

namespace {

using plat::kTwipsPerPixel;

// Rounds to the nearest pixel: 120 twips give 8, and 70 twips (4.67) give 5.
int Px(double twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }

// A piece of the skin picture (source and destination in twips).
plat::PicturePiece Piece(const plat::PictureRef& skin, double sx, double sy, double sw, double sh, double dx, double dy,
                         double dw, double dh) {
  return {skin, Px(sx), Px(sy), Px(sw), Px(sh), Px(dx), Px(dy), Px(dw), Px(dh)};
}

// The values double as element indices of the button arrays, which is how Show finds the picture.
enum CaptionPicture { kNormal = 1, kHover = 2, kPressed = 3 };

void Show(plat::ControlArray<plat::Image>& button, CaptionPicture which) {
  button[0].SetPicture(button[which].Picture());
}

void CaptionButtonsBackToNormal() {
  // Spares setting two pictures on each mouse move. The flag does not say which button was lit, so
  // both are reset.
  if (CaptionButtonsNormal) return;
  CaptionButtonsNormal = true;
  Show(MainForm->ImgClose, kNormal);
  Show(MainForm->ImgMin, kNormal);
}

void CaptionMouseMove(plat::ControlArray<plat::Image>& button, int index) {
  // Just the first move onto a button changes its picture; later ones return here until the flag
  // is set again.
  if (index != 0 || !CaptionButtonsNormal) return;
  Show(button, kHover);
  CaptionButtonsNormal = false;
}

}  // namespace

void DrawSkinFrame() {
  TableWindow& f = *MainForm;
  const double W = f.Width();
  const double H = f.Height();
  const plat::PictureRef& skin = f.Skin.Picture();
  // Corners keep their size, while the strips between them are stretched along the edge. With W =
  // 15600 the 120 twips of the top middle piece cover 15360; the side pieces cover H less the 300
  // of the top and the 120 of the bottom.
  const std::vector<plat::PicturePiece> pieces = {
      Piece(skin, 0, 0, 120, 300, 0, 0, 120, 300),
      Piece(skin, 120, 0, 120, 300, 120, 0, W - 240, 300),
      Piece(skin, 570, 0, 120, 300, W - 120, 0, 120, 300),
      Piece(skin, 0, 300, 120, 2880, 0, 300, 120, H - 420),
      Piece(skin, 570, 300, 120, 2880, W - 120, 300, 120, H - 420),
      Piece(skin, 0, 3180, 120, 120, 0, H - 120, 120, 120),
      Piece(skin, 120, 3180, 120, 120, 120, H - 120, W - 240, 120),
      Piece(skin, 570, 3180, 120, 120, W - 120, H - 120, 120, 120),
  };
  // Painted into the window's background, over what an earlier call painted.
  if (plat::PictureRef frame = plat::ComposePicture(Px(W), Px(H), f.Picture(), pieces, "skin frame"))
    f.SetPicture(std::move(frame));

  if (f.Icon) {
    f.ImgIcon.SetStretch(true);
    f.ImgIcon.SetPicture(f.Icon);
    f.ImgIcon.Move(50, 50, 240, 240);
  }

  plat::Image& close = f.ImgClose[0];
  // Laid out from the right edge inwards, each step needing the one before. With W = 15600 and
  // buttons 300 wide, close lands at 15230, min at 14900, and the drag strip is 14610 wide.
  close.Move(W - close.Width() - 70, 25);
  Show(f.ImgClose, kNormal);
  close.ZOrder(0);
  plat::Image& min = f.ImgMin[0];
  min.Move(close.Left() - min.Width() - 30, 25);
  Show(f.ImgMin, kNormal);
  min.ZOrder(0);

  // Starts at the icon's right edge (50 + 240) and stops at the minimize button, so it covers
  // neither.
  f.LbMove.Move(290, 0, min.Left() - 290, close.Height() + 50);
  f.lcaption.Move(300, 25);
  f.lcaption.SetForeColor({255, 255, 255});
}

void ImgClose_Click(int index) {
  // Takes the same path as the table's own quit button.
  if (index == 0) AnNiu_Click(kQuitButton);
}
void ImgClose_MouseDown(int index, const plat::MouseArgs&) {
  if (index == 0) Show(MainForm->ImgClose, kPressed);
}
void ImgClose_MouseMove(int index, const plat::MouseArgs&) { CaptionMouseMove(MainForm->ImgClose, index); }
void ImgClose_MouseUp(int index, const plat::MouseArgs&) {
  // The button is still lit after a release; CaptionButtonsNormal is not touched, so the next move
  // off it can restore the normal picture.
  if (index == 0) Show(MainForm->ImgClose, kHover);
}

void ImgMin_Click(int index) {
  if (index == 0) MainForm->SetWindowState(plat::kWindowMinimized);
}
void ImgMin_MouseDown(int index, const plat::MouseArgs&) {
  if (index == 0) Show(MainForm->ImgMin, kPressed);
}
void ImgMin_MouseMove(int index, const plat::MouseArgs&) { CaptionMouseMove(MainForm->ImgMin, index); }
void ImgMin_MouseUp(int index, const plat::MouseArgs&) {
  if (index == 0) Show(MainForm->ImgMin, kHover);
}

void LbMove_MouseDown(const plat::MouseArgs& args) {
  if (args.button != plat::kLeftButton) return;
  Talk().Hide();
  huifu().Hide();
  MainForm->LbMove.SetMousePointer(plat::kPointerSizeAll);
  // The desktop moves the window with the mouse until the button is released.
  MainForm->BeginUserMove();
}

void LbMove_MouseMove(const plat::MouseArgs&) {
  // Undoes the sizing pointer that LbMove_MouseDown set for the drag.
  MainForm->LbMove.SetMousePointer(plat::kPointerArrow);
  CaptionButtonsBackToNormal();
}

void Form_MouseMove(const plat::MouseArgs&) { CaptionButtonsBackToNormal(); }

void WireSkinFrame(TableWindow& f) {
  for (auto* arr : {&f.ImgClose, &f.ImgMin}) {
    const bool isClose = arr == &f.ImgClose;
    // The picture stores 1..3 get the handlers too, but these act on index 0 alone.
    for (int i = 0; i <= 3; ++i) {
      plat::Image& b = (*arr)[i];
      b.Click = isClose ? ImgClose_Click : ImgMin_Click;
      b.MouseDown = isClose ? ImgClose_MouseDown : ImgMin_MouseDown;
      b.MouseMove = isClose ? ImgClose_MouseMove : ImgMin_MouseMove;
      b.MouseUp = isClose ? ImgClose_MouseUp : ImgMin_MouseUp;
    }
  }
  f.LbMove.MouseDown = [](int, const plat::MouseArgs& a) { LbMove_MouseDown(a); };
  f.LbMove.MouseMove = [](int, const plat::MouseArgs& a) { LbMove_MouseMove(a); };
  f.MouseMove = [](int, const plat::MouseArgs& a) { Form_MouseMove(a); };
}

}  // namespace mj
