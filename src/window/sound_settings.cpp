/*
 * Shows the four options as picture toggles and applies each click at once to the shared option
 * variables and the players' voice fields, keeping no copy of the old values. A click runs from
 * Command2_Click, which marks it in OptionChanged, through Flip, which changes the option and has
 * ShowOption read the result back for the picture. Cancel goes through Flip too, so undoing means
 * flipping again. Form_Load derives the toggles' places from the captions that the constructor has
 * placed.
 */
#include "window/sound_settings.h"

#include <memory>

#include "data/picture_tables.h"
#include "data/player_info.h"
#include "data/prop_calls.h"
#include "data/prop_state.h"
#include "data/seating_state.h"
#include "data/sound_options.h"
#include "data/startup_state.h"
#include "table/picture_resources.h"
#include "window/main_form.h"
#include "window/side_window.h"
#include "window/sound_engine.h"

namespace mj {

namespace {

constexpr double kButtonW = 65;  // the window measures in pixels
constexpr double kButtonH = 30;
// Elements of the dialog-picture table.
enum : int { kPicOk = 0, kPicCancel = 2, kPicOn = 4, kPicOff = 5, kPicDialect27 = 6, kPicDialect00 = 7 };
// The plug-in's option kind for the function sounds.
constexpr int kRecStateSounds = 1;
// These stay strings of digits: VoiceFile joins them into the file name, where leading zeros
// count, and refuses a code that is not all digits.
const char* const kDialectStandard = "00";
const char* const kDialectRegional = "27";
const char* const kMaleVoiceStandard = "30";

SideWindow<SoundSettingsForm> g_vosSet;

bool On(plat::Int16 v) { return v != 0; }
plat::Int16 Flag(bool on) { return on ? plat::Int16(-1) : plat::Int16(0); }

void ShowDialogPicture(plat::Image& img, int element) { LoadGifResource(img, DialogButtonGifIds[element]); }

}  // namespace

SoundSettingsForm::SoundSettingsForm()
    : plat::Form("VosSet"), Image1(*this, "Image1"), Command2(*this, "Command2"), Command1(*this, "Command1") {
  SetCaption("音效设置");
  SetUnitsPerPixel(1);
  SetPicture(plat::LoadDesignPicture("sound"));
  Move(0, 0, 220 * 15, 330 * 15);
  for (int i = 0; i <= 3; ++i) {
    plat::Image& caption = i == 0 ? Image1[0] : Image1.Load(i);
    caption.SetPicture(plat::LoadDesignPicture("soundcaption" + std::to_string(i)));
    caption.Move(16, 40 + 56 * i);
    caption.SetVisible(true);
  }
  Command2[0].SetStretch(true);
  Command2[0].SetMousePointer(plat::kPointerArrow);
  Command2[0].Click = [this](int index) { Command2_Click(index); };
  Command1[0].SetStretch(true);
  Command1[0].SetMousePointer(plat::kPointerArrow);
  Command1[0].Click = [this](int index) { Command1_Click(index); };
  Command1.Load(1);
}

void SoundSettingsForm::Form_Load() {
  SetOpacity(kSideWindowAlpha);
  plat::Image& ok = Command1[0];
  plat::Image& cancel = Command1[1];
  ok.Move(28, 264, kButtonW, kButtonH);
  // Measured from OK, which must be placed first: 28 + 1.4 * 65 = 119, a gap of 26 after OK's
  // right edge at 93.
  cancel.Move(ok.Left() + 1.4 * ok.Width(), ok.Top(), kButtonW, kButtonH);
  ShowDialogPicture(ok, kPicOk);
  ShowDialogPicture(cancel, kPicCancel);
  ok.SetVisible(true);
  cancel.SetVisible(true);
  for (int i = 1; i <= 3; ++i) Command2.Load(i).SetVisible(true);
  for (int i = 0; i <= 3; ++i) {
    const plat::Image& caption = Image1[i];
    // The toggle follows its caption's actual width. Caption 1 has its top at 40 + 56 = 96, so
    // toggle 1 sits at 99.
    Command2[i].Move(caption.Left() + caption.Width() + 20, caption.Top() + 3, kButtonW, kButtonH);
  }
  OptionChanged.fill(false);
  // Every toggle shows its option's value (a fresh process has them all on).
  for (int i = 0; i <= 3; ++i) ShowOption(i);
}

void SoundSettingsForm::ShowOption(int index) {
  plat::Image& toggle = Command2[index];
  switch (index) {
    case 0: ShowDialogPicture(toggle, On(BackgroundMusic) ? kPicOn : kPicOff); break;
    case 1: ShowDialogPicture(toggle, On(SystemSounds) ? kPicOn : kPicOff); break;
    case 2: ShowDialogPicture(toggle, On(FunctionSounds) ? kPicOn : kPicOff); break;
    default:
      // Seat 0 stands for all four seats, as SwitchDialect sets them together; a dialect other
      // than "00" shows the regional picture.
      ShowDialogPicture(toggle, PlayerInfo[0].VoiceDialect == kDialectStandard ? kPicDialect00 : kPicDialect27);
      break;
  }
}

// Effects and voices share the one sound buffer with the loop, so switching on cuts off whatever
// plays, and switching off silences a running effect or voice as well.
void SoundSettingsForm::SwitchBackgroundMusic(bool on) {
  BackgroundMusic = Flag(on);
  if (on)
    PlayBackgroundLoop();
  else
    StopSound();
}

// The standard dialect overwrites a male player's VoiceCode, so the way back depends on
// SavedVoiceCode already holding that seat's regional code. For Sex 1 the standard file names
// begin with "v00301": dialect 00, code 30, sex 1.
void SoundSettingsForm::SwitchDialect(bool regional) {
  for (int s = 0; s <= 3; ++s) {
    PlayerInfoRec& p = PlayerInfo[s];
    p.VoiceDialect = regional ? kDialectRegional : kDialectStandard;
    // Only male voices differ between the dialects.
    if (p.Sex == 1) p.VoiceCode = regional ? SavedVoiceCode[s] : kMaleVoiceStandard;
  }
}

void SoundSettingsForm::Flip(int index, bool tellPlugin) {
  switch (index) {
    case 0: SwitchBackgroundMusic(!On(BackgroundMusic)); break;
    case 1: SystemSounds = Flag(!On(SystemSounds)); break;
    case 2:
      FunctionSounds = Flag(!On(FunctionSounds));
      // Sent after the assignment, so the plug-in gets the new value.
      if (tellPlugin && Prop_GameDllState > 0) PropRecState(kRecStateSounds, On(FunctionSounds), 0);
      break;
    default: SwitchDialect(PlayerInfo[0].VoiceDialect == kDialectStandard); break;
  }
  ShowOption(index);
}

void SoundSettingsForm::Command2_Click(int index) {
  // OptionChanged has four entries, and Flip would take a stray index for the dialect.
  if (index < 0 || index > 3) return;
  OptionChanged[static_cast<std::size_t>(index)] = !OptionChanged[static_cast<std::size_t>(index)];
  Flip(index, true);
}

void SoundSettingsForm::Command1_Click(int index) {
  Hide();
  // Cancel flips back only the toggles clicked an odd number of times, each as
  // its toggle would; the plug-in heard the click and is not told again.
  if (index == 1)
    for (int i = 0; i <= 3; ++i)
      if (OptionChanged[static_cast<std::size_t>(i)]) Flip(i, false);
  // The window is only hidden, so the marks must go: the next Cancel then counts from the options
  // as they stand now.
  OptionChanged.fill(false);
}

SoundSettingsForm& VosSet() { return g_vosSet.Get(); }

SoundSettingsForm* VosSetIfLoaded() { return g_vosSet.IfLoaded(); }

void ToggleSoundSettings() {
  SoundSettingsForm& w = VosSet();
  if (MainForm) {
    // The factor sets the gap below the window: with 1.35 and a height of 4950, its bottom edge
    // ends 0.35 * 4950 = 1732.5 above the table window's.
    const double above = ScaleX < 1 ? 1.27 : 1.35;
    // Near the table window's lower right corner, wherever the window stands.
    w.Move(MainForm->Left() + MainForm->Width() - 1.1 * w.Width(),
           MainForm->Top() + MainForm->Height() - above * w.Height());
  }
  // Hiding by this button neither keeps nor cancels: OptionChanged stays, so Cancel after
  // reopening still undoes the earlier clicks.
  if (w.Visible())
    w.Hide();
  else
    w.Show();
}

void UnloadSoundSettings() { g_vosSet.Unload(); }

}  // namespace mj
