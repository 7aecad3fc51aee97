/*
 * Hovering over a seat sends its face or label handler to Tou_MouseMove, which fills the nine
 * value labels from PlayerInfo, places the card by the table window, fits its width and shows it.
 * The card is built and loaded once through g_card, then reused until it is unloaded. While it is
 * visible, further moves change nothing, so it must be hidden before another seat can take it
 * over. The doubling tooltips and the shuffle caption work on MainForm's controls instead.
 */
#include "window/player_card.h"

#include <algorithm>

#include "data/hand_start_state.h"
#include "data/player_info.h"
#include "data/startup_state.h"
#include "data/wealth_state.h"
#include "platform/text.h"
#include "window/main_form.h"
#include "window/side_window.h"
#include "window/table_input.h"

namespace mj {

namespace {

// Rows start 8 pixels down, so nine of them end at 206 in a card 9 * 22 + 16 = 214 pixels high.
constexpr double kRowHeight = 22;  // pixels
constexpr double kCardWidth = 220;
constexpr double kCaptionWidth = 76;
constexpr double kValueMargin = 18;  // right of the widest value

const char* const kCaptions[9] = {"玩家昵称", "性    别", "所 在 地", "积    分", "信 用 度",
                                  "登录次数", "掉线次数", "胜场次数", "败场次数"};

SideWindow<InformationForm> g_card;

// Element 0 comes with the array; the higher ones have to be loaded before use.
plat::Label& Element(plat::ControlArray<plat::Label>& array, int i) { return i == 0 ? array[0] : array.Load(i); }

// Sign and label get the same text, read from the label's caption at this moment: a caption of 2
// gives a tip ending in ×2.
void SetDoublingTip(plat::Control& sign, plat::Label& label, const char* text) {
  const std::string tip = text + label.Caption();
  sign.SetToolTipText(tip);
  label.SetToolTipText(tip);
}

}  // namespace

InformationForm::InformationForm() : plat::Form("Information"), Caption(*this, "Caption"), Inf(*this, "Inf") {
  SetCaption("玩家信息");
  SetUnitsPerPixel(1);
  Move(0, 0, kCardWidth * plat::kTwipsPerPixel, (9 * kRowHeight + 16) * plat::kTwipsPerPixel);
  SetBackColor({24, 56, 40});
  plat::Font font;
  font.points = 10.5;
  for (int i = 0; i <= 8; ++i) {
    plat::Label& c = Element(Caption, i);
    c.Move(10, 8 + kRowHeight * i, kCaptionWidth, kRowHeight);
    c.SetFont(font);
    c.SetForeColor({255, 224, 128});
    c.SetCaption(kCaptions[i]);
    c.SetVisible(true);
    plat::Label& v = Element(Inf, i);
    v.Move(10 + kCaptionWidth + 8, 6 + kRowHeight * i, kCardWidth - kCaptionWidth - 26, kRowHeight);
    v.SetForeColor({255, 255, 255});
    v.SetVisible(true);
  }
}

void InformationForm::Form_Load() {
  SetOpacity(kSideWindowAlpha);
  for (int i = 0; i <= 8; ++i) {
    plat::Label& v = Inf[i];
    // Works on the label's present font, so that just the size changes.
    plat::Font f = v.Font();
    f.points = 12;
    v.SetFont(f);
    v.SetOpaque(false);
    v.SetAutoSize(true);
  }
}

// The card is as wide as its widest value needs, and never narrower than its
// design.
void InformationForm::FitValues() {
  double right = 0;
  for (int i = 0; i <= 8; ++i) right = std::max(right, Inf[i].Left() + Inf[i].Width());
  // Measured from the design width, not the present one, so the card shrinks again after a long
  // value. A right edge of 230 pixels gives 248; anything up to 202 leaves 220. Inner positions
  // are pixels, while Move takes twips.
  const double width = std::max(kCardWidth, right + kValueMargin);
  Move(Left(), Top(), width * plat::kTwipsPerPixel, Height());
}

InformationForm& Information() { return g_card.Get(); }
InformationForm* InformationIfLoaded() { return g_card.IfLoaded(); }

void HideInformation() {
  if (InformationForm* card = g_card.IfLoaded()) card->Hide();
}

void UnloadInformation() { g_card.Unload(); }

void Tou_MouseMove(int seat, int, int, float, float) {
  if (seat < 0 || seat > 3 || !MainForm) return;
  InformationForm* shown = g_card.IfLoaded();
  // Pointer moves arrive in quick succession; this keeps them from refilling and moving a card
  // that is already up.
  if (shown && shown->Visible()) return;
  const PlayerInfoRec& p = PlayerInfo[seat];
  // An empty nickname stands for a seat without a player, and no card is built for it.
  if (p.Nickname.empty()) return;

  InformationForm& card = Information();
  const double w = MainForm->Width();
  const double h = MainForm->Height();
  // By the table window's size, from its own place: a window the player has
  // moved keeps the card over its seats.
  const double x = MainForm->Left();
  const double y = MainForm->Top();
  // Seat 0 has the card at the left edge, lower down. Seats 1 to 3 share the upper height in steps
  // of a third of the width: with 15360 twips the offsets are 0, 5120 and 10240.
  if (seat == 0)
    card.Move(x, y + (ScaleX < 1 ? 0.3 : 0.42) * h);
  else
    card.Move(x + static_cast<double>((seat - 1) * static_cast<long long>(plat::RoundHalfEven(w)) / 3), y + 0.11 * h);

  card.Inf[0].SetCaption(p.Nickname);
  card.Inf[1].SetCaption(p.Sex != 0 ? "男" : "女");
  card.Inf[2].SetCaption(p.Locality);
  card.Inf[3].SetCaption(plat::NumberText(p.Points));
  card.Inf[4].SetCaption(plat::NumberText(p.Credit));
  card.Inf[5].SetCaption(plat::NumberText(static_cast<long long>(p.LoginCount)));
  card.Inf[6].SetCaption(plat::NumberText(static_cast<long long>(p.DropCount)));
  card.Inf[7].SetCaption(plat::NumberText(static_cast<long long>(p.Wins)));
  card.Inf[8].SetCaption(plat::NumberText(static_cast<long long>(p.Losses)));
  // Has to follow the captions, because the value labels take their width from them; showing comes
  // last, so the card appears at its final size.
  card.FitValues();
  card.Show();
}

void Nid_MouseMove(int seat, int button, int shift, float x, float y) { Tou_MouseMove(seat, button, shift, x, y); }
void Cash_MouseMove(int seat, int button, int shift, float x, float y) { Tou_MouseMove(seat, button, shift, x, y); }
void Level_MouseMove(int seat, int button, int shift, float x, float y) { Tou_MouseMove(seat, button, shift, x, y); }

void imgBeishu_MouseMove() {
  if (DiceDoubling != 0 && MainForm) SetDoublingTip(MainForm->imgBeishu, MainForm->lblDifen, "骰子加倍 ×");
}
void lblDifen_MouseMove() { imgBeishu_MouseMove(); }
void Imgwealth_MouseMove() {
  if (WealthMultiple != 0 && MainForm) SetDoublingTip(MainForm->Imgwealth, MainForm->lbwealth, "财富加倍 ×");
}
void lbwealth_MouseMove() { Imgwealth_MouseMove(); }

void TimerShuffle_Timer() {
  if (!MainForm) return;
  // An index outside 0..3 restarts the cycle: 7 shows text 0 and stores 1, while 3 shows text 3
  // and stores 0.
  const int i = ShuffleTextIndex < 0 || ShuffleTextIndex > 3 ? 0 : static_cast<int>(ShuffleTextIndex);
  MainForm->LblShuffle.SetCaption(ShuffleText[i]);
  ShuffleTextIndex = static_cast<int16_t>(i == 3 ? 0 : i + 1);
}

}  // namespace mj
