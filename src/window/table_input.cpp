#include "window/table_input.h"

#include <random>

#include "connection/lobby_link.h"
#include "data/chat_state.h"
#include "data/hand_state.h"
#include "data/login_state.h"
#include "data/prop_calls.h"
#include "data/prop_state.h"
#include "data/scheduler_channels.h"
#include "data/startup_state.h"
#include "platform/desktop.h"
#include "settlement/record_boards.h"
#include "table/picture_resources.h"
#include "window/huifu_form.h"
#include "window/main_form.h"
#include "window/player_card.h"
#include "window/quit_dialog.h"
#include "window/sound_settings.h"
#include "window/start_button.h"
#include "window/table_input_for_tests.h"
#include "window/table_layout.h"
#include "window/talk_form.h"
#include "window/web_views.h"

namespace mj {

namespace {

// The plug-in's state for "its store closes".
constexpr int kBankClosed = 2;

void TellStoreClosed() {
  if (PluginRuns()) PropSetBankState(kBankClosed);
}

bool IsPluginKey(int keyCode) { return keyCode >= kKeyF1 && keyCode <= kKeyF6; }

void HideHuifu() {
  if (HuifuForm* h = HuifuIfLoaded()) h->Hide();
}
void HideTalk() {
  if (TalkForm* t = TalkIfLoaded()) t->Hide();
}
void HideVosSet() {
  if (SoundSettingsForm* v = VosSetIfLoaded()) v->Hide();
}
void HideQuitDialog() {
  if (ExitForm* d = frmExitIfLoaded()) d->Hide();
}

void MinimiseBoth() {
  if (MainForm) MainForm->SetWindowState(plat::kWindowMinimized);
  MinimizeLobbyWindow();
}

// Every F1 path lowers the reply limit; the limit in force before the first
// of them comes back when the table window is shown again.
void LowerReplyLimit(int limit) {
  if (!ReplyLimitLowered) ReplyLimitBeforeBoss = ReplyLimit;
  ReplyLimitLowered = -1;
  ReplyLimit = static_cast<int16_t>(limit);
}

void StartBossMode() {
  LowerReplyLimit(BossReplyLimit());
  BossMode = -1;
}

// F1 of Pic2 and the message list: the card and the quit dialog are closed,
// the limit drops to 0, boss mode stays off.
void BossKeyWithoutBossMode(bool hidePhrases) {
  if (hidePhrases) HideHuifu();
  UnloadInformation();
  HideTalk();
  HideVosSet();
  CloseQuitDialog();
  HideRecordBoards();
  LowerReplyLimit(0);
  if (PluginRuns()) PropSetKeyDown(kKeyF1);
  MinimiseBoth();
}

void ShowChatLogAfterKeys() {
  TalkForm& talk = Talk();
  talk.Show();
  talk.SetStayOnTop(true);
  if (MainForm) PlaceTalkByWindowSize(talk);
}

// Alt then C (either order, nothing else between them) shows the chat log.
void TrackChatLogKeys(int keyCode) {
  if (ChatLogKeysComplete(keyCode)) ShowChatLogAfterKeys();
}

// The control that has the focus decides which handler gets the key; the
// window itself sees it first while key preview is on.
void RouteKey(int& keyCode, int shift) {
  TableWindow& f = *MainForm;
  if (f.KeyPreview()) Form_KeyDown(keyCode, shift);
  plat::Control* focused = f.Focused();
  if (focused && focused->Kind() == plat::ControlKind::TextBox) return;  // the chat box's own handler follows
  if (focused == &f.Pic2) {
    Pic2_KeyDown(keyCode, shift);
  } else if (focused && focused->Name() == "Sysmsg") {
    Sysmsg_KeyDown(focused->Index(), keyCode, shift);
  } else {
    Pic1_KeyDown(keyCode, shift);
  }
}

}  // namespace

void BankHoverOff() {
  if (!BankHover || !MainForm) return;
  LoadGifResource(MainForm->Bank, kBankPicture);
  BankHover = 0;
}

std::function<int()> BossReplyLimit = [] {
  static std::mt19937 gen{std::random_device{}()};
  return std::uniform_int_distribution<int>(0, 1)(gen);
};

std::string RulesPageUrl() { return "http://" + WelcomeSiteAddress + "/gameinfo/velmora/index.php"; }

void AnNiu_Click(int index) {
  if (!MainForm) return;
  TableWindow& f = *MainForm;
  switch (index) {
    case 1: Lbchat_Click(); break;
    case kStartButton: StartContinue_Click(); return;
    case 3: ToggleSoundSettings(); break;
    case 4:
      // Looks like the F1 key, but boss mode and the reply limit stay.
      HideHuifu();
      f.SetWindowState(plat::kWindowMinimized);
      HideRecordBoards();
      HideTalk();
      HideVosSet();
      Form_KeyDown(kKeyF1, 0);
      break;
    case 5: ToggleHandRecordBoard(); break;
    case 6: ToggleGameRecordBoard(); break;
    case 7: plat::OpenInBrowser(RulesPageUrl()); break;
    case 8:
      TellStoreClosed();
      ToggleQuitDialog();
      break;
    default: return;  // the chat line's own handler
  }
  if (index == 3 || index == 5 || index == 6) TellStoreClosed();
}

void Form_KeyDown(int keyCode, int /*shift*/) {
  // The chat box passes F2 to F6 on itself.
  if (PluginRuns() && IsPluginKey(keyCode) && (keyCode == kKeyF1 || ChatFocused == 0)) PropSetKeyDown(keyCode);
  if (keyCode != kKeyF1) return;
  HideHuifu();
  UnloadInformation();
  HideTalk();
  MinimiseBoth();
}

void Pic1_KeyDown(int keyCode, int /*shift*/) {
  HideHuifu();
  if (keyCode == kKeyEsc) {
    TellStoreClosed();
    ToggleQuitDialog();
    return;
  }
  if (keyCode == kKeyF1) {
    HideInformation();
    HideTalk();
    HideVosSet();
    HideQuitDialog();
    HideRecordBoards();
    if (PluginRuns()) PropSetKeyDown(kKeyF1);
    MinimiseBoth();
    StartBossMode();
  }
  TrackChatLogKeys(keyCode);
}

void Pic2_KeyDown(int keyCode, int /*shift*/) {
  if (keyCode == kKeyF1) BossKeyWithoutBossMode(true);
}

void Sysmsg_KeyDown(int /*index*/, int keyCode, int /*shift*/) {
  if (keyCode == kKeyF1) BossKeyWithoutBossMode(false);
}

void Chat_KeyDown(int keyCode, int /*shift*/) {
  if (PluginRuns() && IsPluginKey(keyCode)) PropSetKeyDown(keyCode);
  if (keyCode != kKeyF1) return;
  HideInformation();
  HideTalk();
  HideVosSet();
  HideQuitDialog();
  HideHuifu();
  HideRecordBoards();
  MinimiseBoth();
  StartBossMode();
}

void Pic1_Click() {
  HideHuifu();
  HideTalk();
}

void Pic2_Click() { Pic1_Click(); }

void Form_Resize() {
  if (MainForm && MainForm->WindowState() != plat::kWindowMinimized) {
    MainForm->Raise();
    MinimizeLobbyWindow();
    BossMode = 0;
    if (ReplyLimitLowered) {
      ReplyLimit = ReplyLimitBeforeBoss;
      ReplyLimitLowered = 0;
    }
    if (PluginRuns()) PropFixBuffPos();
    TimeoutCount = 0;
  }
  HideHuifu();
  HideTalk();
}

// Empty by design.
void Tou_Click(int) {}

void WireTableInput(TableWindow& f) {
  for (int i = 1; i <= kLastFunctionButton; ++i)
    if (f.AnNiu.Exists(i) && i != kStartButton) f.AnNiu[i].Click = [](int index) { AnNiu_Click(index); };
  f.KeyDown = [](int& keyCode, int shift) { RouteKey(keyCode, shift); };
  auto chatKeys = f.Chat.KeyDown;
  f.Chat.KeyDown = [chatKeys](int index, int& keyCode, int shift) {
    Chat_KeyDown(keyCode, shift);
    if (chatKeys) chatKeys(index, keyCode, shift);
  };
  f.Pic1.Click = [](int) { Pic1_Click(); };
  // The pointer over the table area hides the player card (after the steps of
  // the own hand), then gives the prop-store button its normal picture back;
  // so does the strip around that button.
  auto tableMove = f.Pic1.MouseMove;
  f.Pic1.MouseMove = [tableMove](int index, const plat::MouseArgs& a) {
    if (tableMove) tableMove(index, a);
    HideInformation();
    BankHoverOff();
  };
  f.imgLocation.MouseMove = [](int, const plat::MouseArgs&) { BankHoverOff(); };
  f.Pic2.Click = [](int) { Pic2_Click(); };
  f.WindowStateChanged = [](int) { Form_Resize(); };

  auto toMove = [](void (*handler)(int, int, int, float, float)) {
    return [handler](int index, const plat::MouseArgs& a) {
      handler(index, a.button, a.shift, static_cast<float>(a.x), static_cast<float>(a.y));
    };
  };
  for (int i = 0; i <= 3; ++i) {
    if (f.Tou.Exists(i)) {
      f.Tou[i].MouseMove = toMove(Tou_MouseMove);
      f.Tou[i].Click = [](int index) { Tou_Click(index); };
    }
    if (f.Nid.Exists(i)) f.Nid[i].MouseMove = toMove(Nid_MouseMove);
    if (f.Cash.Exists(i)) f.Cash[i].MouseMove = toMove(Cash_MouseMove);
    if (f.Level.Exists(i)) f.Level[i].MouseMove = toMove(Level_MouseMove);
  }
  f.imgBeishu.MouseMove = [](int, const plat::MouseArgs&) { imgBeishu_MouseMove(); };
  f.lblDifen.MouseMove = [](int, const plat::MouseArgs&) { lblDifen_MouseMove(); };
  f.Imgwealth.MouseMove = [](int, const plat::MouseArgs&) { Imgwealth_MouseMove(); };
  f.lbwealth.MouseMove = [](int, const plat::MouseArgs&) { lbwealth_MouseMove(); };
  f.TimerShuffle.OnTimer = [] { TimerShuffle_Timer(); };
  WireWebViews(f);
}

void UnloadTableSideWindows() {
  UnloadQuitDialog();
  UnloadSoundSettings();
  UnloadInformation();
}

}  // namespace mj
