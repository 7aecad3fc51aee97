/*
 * Creates the table window's control arrays from their design element 0 and gives the controls
 * their places, sizes and first pictures, with design coordinates passed through SX and SY.
 * LayoutSeatsAndButtons comes first and calls LayoutSeatLabels once the label arrays exist;
 * LayoutTableControls follows and hands the window to the Wire functions. Many places are derived
 * from a control placed a few lines earlier, so the order of statements matters. Both halves also
 * reset shared state, such as the button flags, ShuffleArmed and SeatWealth. MainForm must exist
 * before either runs.
 */
#include "window/table_layout.h"

#include <algorithm>

#include "data/login_state.h"
#include "data/picture_tables.h"
#include "data/player_info.h"
#include "data/prop_state.h"
#include "data/seating_state.h"
#include "data/startup_state.h"
#include "table/picture_resources.h"
#include "table/table_geometry.h"
#include "table/table_model.h"
#include "window/chat_input.h"
#include "window/claim_input.h"
#include "window/hand_input.h"
#include "window/main_form.h"
#include "window/start_button.h"
#include "window/table_input.h"

namespace mj {

namespace {

// Looks at ScaleX alone, so the small-scale corrections below do not depend on ScaleY.
bool SmallScale() { return ScaleX < 1; }

// Changes a copy of the label's font and sets it back, which keeps the font's other properties.
void SetFontPoints(plat::Label& label, double points) {
  plat::Font f = label.Font();
  f.points = points;
  label.SetFont(f);
}

// Picture entries of the function buttons: one normal/hover pair per button;
// pair 3 is the start/continue button's second set and is not shown here.
int ButtonEntry(int i) { return i < 3 ? 2 * i : 2 * i + 2; }

}  // namespace

void LayoutSeatsAndButtons() {
  TableWindow& f = *MainForm;
  ShuffleArmed = -1;

  f.Tou[0].Move(SX(10), SY(668), SX(85), SY(90));
  // Element 0 comes with the design; Load creates elements 1 to 3, which cannot be indexed before
  // that. Their size is set here because the moves below pass a position only.
  for (int i = 1; i <= 3; ++i) {
    plat::Image& face = f.Tou.Load(i);
    face.SetWidth(SX(70));
    face.SetHeight(SY(62));
    face.SetVisible(true);
  }
  f.Tou[1].Move(SX(7), SY(15));
  f.Tou[2].Move(SX(350), SY(15));
  f.Tou[3].Move(SX(693), SY(15));

  for (int i = 1; i <= kLastFunctionButton; ++i) {
    plat::Image& button = f.AnNiu.Load(i);
    button.SetVisible(true);
    button.ZOrder(0);
  }
  // ButtonEntry picks the normal picture: buttons 0, 1 and 2 take entries 0, 2 and 4, button 3
  // skips a pair and takes 8, and button 8 takes 18.
  for (int i = 0; i <= kLastFunctionButton; ++i) {
    AnNiuPressed[i] = 0;
    AnNiuHover[i] = false;
    plat::Image& button = f.AnNiu[i];
    button.SetWidth(SX(i == 0 ? 50 : 60));
    button.SetHeight(SY(30));
    // The buttons do not stretch: a picture that loads gives its own size.
    LoadGifResource(button, ButtonGifIds[ButtonEntry(i)]);
  }
  // Has to follow the loop, which has just set this flag to 0 with the others.
  AnNiuPressed[kStartButton] = -1;

  f.AnNiu[0].Move(SX(573), SY(730));
  f.AnNiu[1].Move(SX(648), SY(699));
  // Chains each button to the one before it, 70 to the right. In design units buttons 1 to 4 stand
  // at 648, 718, 788 and 858 on row 699; button 5 goes back under button 1 on row 731, and 6 to 8
  // continue from there.
  for (int i = 2; i <= kLastFunctionButton; ++i) {
    const plat::Image& before = f.AnNiu[i == 5 ? 1 : i - 1];
    if (i == 5)
      f.AnNiu[i].Move(before.Left(), before.Top() + SY(32));
    else
      f.AnNiu[i].Move(before.Left() + SX(70), before.Top());
  }

  for (int i = 1; i <= 3; ++i) {
    f.Nid.Load(i).SetVisible(true);
    f.Cash.Load(i).SetVisible(true);
    f.Level.Load(i).SetVisible(true);
    if (SmallScale()) {
      SetFontPoints(f.Cash[i], 8);
      SetFontPoints(f.Level[i], 8);
      SetFontPoints(f.Level[0], 8);
    }
  }
  WindDrawPending = 0;
  // Indexes the label arrays up to 3, so it must come after the loop that loads them.
  LayoutSeatLabels();

  for (int i = 1; i <= 3; ++i) f.OK.Load(i).SetVisible(false);
  static const double kReadyMarks[4][2] = {{460, 630}, {60, 280}, {460, 88}, {900, 280}};
  for (int i = 0; i <= 3; ++i) f.OK[i].Move(SX(kReadyMarks[i][0]), SY(kReadyMarks[i][1]));

  PropExitAfterHand = 0;
  PostHandMode = 0;

  if (SmallScale()) {
    // Scales the size the control already has, unlike the fixed design sizes used elsewhere, so
    // running this twice would shrink the button twice.
    f.Bank.SetWidth(f.Bank.Width() * ScaleX);
    f.Bank.SetHeight(f.Bank.Height() * ScaleY);
    f.Bank.Move(SX(700), SY(658));
  } else {
    f.Bank.Move(SX(698), SY(660));
  }
  f.Bank.SetVisible(true);
  f.Bank.ZOrder(0);
}

void LayoutSeatLabels() {
  TableWindow& f = *MainForm;
  static const double kSeatLabels[4][3][2] = {
      {{181, 700}, {181, 724}, {181, 744}},
      {{165, 15}, {165, 40}, {165, 64}},
      {{509, 15}, {509, 40}, {509, 64}},
      {{852, 15}, {852, 40}, {852, 64}},
  };
  for (int seat = 0; seat <= 3; ++seat) {
    // The three labels of a seat are in the same order as the rows of kSeatLabels: name line
    // first, then cash, then level. The table holds left before top.
    plat::Label* labels[3] = {&f.Nid[seat], &f.Cash[seat], &f.Level[seat]};
    for (int k = 0; k < 3; ++k) {
      labels[k]->SetTop(SY(kSeatLabels[seat][k][1]));
      labels[k]->SetLeft(SX(kSeatLabels[seat][k][0]));
    }
  }
  f.Location.SetTop(SY(668));
  f.Location.SetLeft(SX(760));
  f.imgword1.Move(SX(640), SY(659), SX(57), SY(13));
  f.imgword2.Move(SX(640), SY(675), SX(57), SY(13));
  f.imgLocation.SetStretch(true);
  f.imgLocation.Move(SX(632), SY(654), SX(394), SY(39));
}

void LayoutTableControls() {
  TableWindow& f = *MainForm;
  f.ZhiNan.SetVisible(false);

  f.Time_Img.SetWidth(SX(81));
  f.Time_Img.SetHeight(SY(38));
  // The countdown hangs below Host and the number sits inside the countdown picture, so Host must
  // have its final place by now.
  f.Time_Img.SetLeft(f.Host.Left() - SX(10));
  f.Time_Img.SetTop(f.Host.Top() + f.Host.Height() + SY(10));
  f.Number.SetWidth(SX(24));
  f.Number.SetHeight(SY(24));
  f.Number.SetLeft(f.Time_Img.Left() + SX(48));
  f.Number.SetTop(f.Time_Img.Top() + SY(5));
  if (SmallScale()) {
    // Moving the picture leaves the number behind, so the number's left edge is worked out again
    // from the new place.
    f.Time_Img.SetLeft(f.ZhiNan.Left());
    SetFontPoints(f.Number, 12);
    f.Number.SetLeft(f.Time_Img.Left() + SX(48) + 2);
  }

  f.Operation[0].Move(SX(358), SY(461));
  for (int i = 1; i <= 4; ++i) f.Operation.Load(i);
  for (int i = 0; i <= 4; ++i) {
    plat::Image& button = f.Operation[i];
    button.SetWidth(SX(50));
    button.SetHeight(SY(71));
    // Unstretched: each button takes its picture's size, and the next one
    // stands beside it.
    LoadGifResource(button, ClaimButtonGifIds[3 * i]);
    // Button 0 has loaded its picture in the first pass, so its width is the real one here. That
    // width spaces all five buttons, whatever the size of their own pictures.
    if (i > 0) {
      button.SetTop(f.Operation[0].Top());
      button.SetLeft(f.Operation[i - 1].Left() + f.Operation[0].Width());
    }
    button.SetEnabled(false);
    button.SetVisible(false);
  }

  for (int i = 1; i <= kLastWallImage; ++i) f.MJ_Image.Load(i).ZOrder(0);
  f.MJ_Image[0].ZOrder(0);
  WireHandInput(f);
  WireClaimInput(f);
  WireFunctionButtons(f);

  for (int i = 1; i <= 15; ++i) LoadGifResource(f.SZ_Image.Load(i), DiceGifIds[i]);
  LoadGifResource(f.SZ_Image[0], DiceGifIds[0]);

  // Each message line is as high as its font needs, so that nothing of the
  // line is cut; lines taller than the design's move up, never under the chat box.
  const double designRow = SmallScale() ? (26 * ScaleY + 4) / 2 : 13;
  // The larger of the design's row and the font's need wins. At full scale a font needing 20 gives
  // two rows of 20, and the top becomes the smaller of 696 and 732 - 40 = 692, so the second row
  // ends at 732, where the chat box starts. A font needing 13 or less keeps the top at 696.
  const double rowHeight = std::max(designRow, plat::ListLineHeightPx(f.Sysmsg[0].Font()));
  const double designTop = SmallScale() ? SY(696) - 2 : 696;
  f.Sysmsg[0].SetHeight(rowHeight);
  f.Sysmsg[1].SetHeight(rowHeight);
  f.Sysmsg[0].SetTop(std::min(designTop, SY(732) - 2 * rowHeight));
  f.Sysmsg[1].SetTop(f.Sysmsg[0].Top() + f.Sysmsg[0].Height());
  f.Lbchat.SetHeight(SY(33));
  f.Lbchat.SetWidth(SX(25));
  f.Lbchat.SetTop(SY(694));
  f.Lbchat.SetLeft(SX(594));

  f.Sysmsg[0].SetWidth(SX(281));
  f.Sysmsg[0].SetLeft(SX(312));
  f.Sysmsg[1].SetWidth(f.Sysmsg[0].Width());
  f.Sysmsg[1].SetLeft(f.Sysmsg[0].Left());
  f.Sysmsg[0].SetVisible(true);
  f.Sysmsg[1].SetVisible(true);

  f.FontSize = 10;

  f.Chat.SetVisible(true);
  f.Chat.Move(SX(312), SY(732), SX(250), SY(33));
  WireChatControls(f);
  WireTableInput(f);

  f.Bird.Move(SX(936), SY(680), SX(82), SY(80));
  f.WebBrowser1.SetVisible(false);
  // The size is given here because a loaded banner is later moved over Bird by position only.
  f.WebBrowser1.Move(f.Bird.Left() + 2, f.Bird.Top() + 2, SX(82), SY(80));

  // Shared by lblDifen and lbwealth, so that the two texts stay aligned at both scales.
  const double multiplierLeft = SX(56) + (SmallScale() ? 8 : 0);
  f.imgBeishu.Move(SX(4), SY(585));
  f.imgBeishu.ZOrder(0);
  f.imgBeishu.SetVisible(false);
  f.lblDifen.Move(multiplierLeft, SY(586));
  f.lblDifen.ZOrder(0);
  f.lblDifen.SetVisible(false);

  f.Imgwealth.Move(SX(4), SY(617));
  f.Imgwealth.ZOrder(0);
  f.Imgwealth.SetVisible(false);
  f.lbwealth.SetLeft(multiplierLeft);
  SetFontPoints(f.lbwealth, 18);
  f.lbwealth.SetTop(SY(617));
  f.lbwealth.ZOrder(0);
  f.lbwealth.SetVisible(false);

  const double diceTop = SmallScale() ? SY(553) : SY(559);
  f.imgsezi[0].Move(SX(18), diceTop);
  f.imgsezi[1].Move(SmallScale() ? SX(48) + 3 : SX(48), diceTop);
  for (int i = 0; i <= 1; ++i) {
    f.imgsezi[i].ZOrder(0);
    f.imgsezi[i].SetVisible(false);
  }

  SetFontPoints(f.lblDifen, 18);

  for (int i = 0; i <= 2; ++i) {
    f.lbfont[i].SetVisible(false);
    // The three notices stand 32 apart, at 280, 312 and 344 before scaling.
    f.lbfont[i].SetTop(SY(280 + 32 * i));
  }
  for (int i = 0; i <= 2; ++i) f.lbfont[i].SetLeft(SX(424) - (SmallScale() ? 10 : 0));

  // The labels whose design captions only hold the place ("9", "东",
  // "LbProp") stay hidden until a hand shows them, as clearing the table
  // leaves them.
  f.Number.SetVisible(false);
  f.Zhuang.SetVisible(false);
  f.LbProp.SetVisible(false);

  SeatWealth.Fill(0);
}

}  // namespace mj
