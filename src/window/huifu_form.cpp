/*
 * Shows one of two phrase lists in a small panel and sends the double-clicked phrase as a chat
 * message. The lists are filled from the numbered keys of the ini file while the panel loads. Both
 * button handlers go through one routine that opens, switches or closes the panel. A sent phrase
 * travels in two parts: its text in the global ChatText, its list and row codes in the record
 * passed to SendInfo.
 */
#include "window/huifu_form.h"

#include <filesystem>
#include <memory>

#include "data/message_codes.h"
#include "data/player_info.h"
#include "data/seat_record.h"
#include "data/send_queue.h"
#include "data/startup_state.h"
#include "platform/numbers.h"
#include "platform/process.h"
#include "window/ini_file.h"
#include "window/main_form.h"
#include "window/side_window.h"
#include "window/talk_form.h"

namespace mj {

namespace {

constexpr int kKindFirstList = 2;
constexpr int kKindSecondList = 1;
constexpr int kSecondListMarker = 97;
constexpr int kMaxPhrases = 1000;

SideWindow<HuifuForm> g_huifu;

using plat::Make;

// Row k - 1 holds key k. A missing key reads as "", so with num = 3 and no key 2 an empty row
// keeps the place, and the row number List1_DblClick sends still matches the file.
void FillList(plat::ListBox& list, const classIniFile& ini, const std::string& section) {
  const int count = PhraseCount(ini.GetIniKey(section, "num"));
  for (int k = 1; k <= count; ++k) list.AddItem(ini.GetIniKey(section, std::to_string(k)));
}

// Needs a selected row, which both callers check. The text is not part of the record, so ChatText
// is set before SendInfo is called.
void SendPhrase(plat::ListBox& list, int kind, int marker, int number) {
  InfoRecord rec;
  rec.code = MSG_CHAT;
  rec.seatBit = SeatRecord[0].SeatCode;
  rec.value[0] = kind;
  rec.value[2] = marker;
  rec.value[3] = number;
  ChatText = PlayerInfo[0].Nickname + "说道： " + list.List(list.ListIndex());
  if (MainForm) MainForm->Chat.SetText("");
  SendInfo(rec);
}

// An open panel already showing the asked list closes; one showing the other list falls through to
// the swap. From a hidden panel, button 1, button 2, button 2 shows List1, changes to List2, then
// hides.
void OpenOrSwitch(bool first) {
  if (TalkForm* talk = TalkIfLoaded(); talk && talk->Visible()) talk->Hide();
  HuifuForm& panel = huifu();
  plat::ListBox& mine = first ? panel.List1 : panel.List2;
  plat::ListBox& other = first ? panel.List2 : panel.List1;
  if (!panel.Visible()) {
    panel.Show();
    panel.SetStayOnTop(true);
    PlaceChatSideWindow(panel, ScaleX < 1);
  } else if (mine.Visible()) {
    panel.Hide();
    return;
  }
  mine.SetVisible(true);
  other.SetVisible(false);
}

}  // namespace

HuifuForm::HuifuForm()
    : plat::Form("huifu"),
      Label1(Make<plat::Label>(*this, "Label1")),
      List1(Make<plat::ListBox>(*this, "List1")),
      List2(Make<plat::ListBox>(*this, "List2")) {
  Move(0, 0, 4785, 2700);
  SetPicture(plat::LoadDesignPicture("phrases"));
  Label1.Move(120, 0, 4575, 255);
  Label1.Click = [this](int) { Label1_Click(); };
  plat::Font font;
  font.face = "SimSun";
  font.points = 14.25;
  for (plat::ListBox* list : {&List1, &List2}) {
    list->Move(120, 240, 4575, 2340);
    list->SetBackColor({192, 255, 255});
    list->SetFont(font);
  }
  List2.SetToolTipText("双击后发送你想说的话");
  List2.SetVisible(false);
  List1.DblClick = [this](int) { List1_DblClick(); };
  List2.DblClick = [this](int) { List2_DblClick(); };
}

int PhraseCount(const std::string& num) {
  double n = 0;
  try {
    // Rounding comes before the range checks: "2.5" gives 2, "0.5" gives 0.
    n = plat::RoundHalfEven(plat::LeadingNumber(num));
  } catch (const plat::RuntimeError&) {
    // A number too large for the reader ("&H1FFFFFFFF") is a count beyond any cap.
    return kMaxPhrases;
  }
  // A count from the file is never trusted to be small.
  if (!(n > 0)) return 0;
  // The cap is compared while n is still a double, since converting one beyond the range of int is
  // undefined.
  return n > kMaxPhrases ? kMaxPhrases : static_cast<int>(n);
}

void HuifuForm::Form_Load() {
  SetOpacity(kSideWindowAlpha);
  const std::string path = classIniFile::JoinPath(plat::AppPath(), "chat.ini");
  std::error_code ec;
  // This overload reports errors through ec instead of throwing; a failed check counts as no file
  // and leaves the lists empty.
  if (!std::filesystem::exists(path, ec)) return;
  classIniFile ini;
  ini.INIFileName(path);
  FillList(List1, ini, "Phrase1");
  FillList(List2, ini, "Phrase2");
}

// Without the chat box's rate limit: a phrase goes out at once.
void HuifuForm::List1_DblClick() {
  if (List1.ListCount() == 0 || List1.ListIndex() < 0) return;
  SendPhrase(List1, kKindFirstList, 0, List1.ListIndex() + 1);
  Hide();
}

void HuifuForm::List2_DblClick() {
  if (List2.ListCount() == 0 || List2.ListIndex() < 0) return;
  SendPhrase(List2, kKindSecondList, kSecondListMarker, 0);
  Hide();
}

void HuifuForm::Label1_Click() { Hide(); }

HuifuForm& huifu() { return g_huifu.Get(); }

HuifuForm* HuifuIfLoaded() { return g_huifu.IfLoaded(); }

void UnloadHuifu() { g_huifu.Unload(); }

void imgword1_Click() { OpenOrSwitch(true); }
void imgword2_Click() { OpenOrSwitch(false); }

}  // namespace mj
