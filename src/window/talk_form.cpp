/*
 * Keeps one chat log window, created on demand through g_talk, and feeds, trims, places and
 * toggles it. Both ways of adding text end in KeepNewestAndShowLast, which holds the list to its
 * limit and scrolls it down. The Alt and C sequence lives in the shared ChatLogKeys, so a key
 * followed in one window counts in the other.
 */
#include "window/talk_form.h"

#include <memory>

#include "data/chat_state.h"
#include "data/startup_state.h"
#include "table/general_helpers.h"
#include "window/main_form.h"
#include "window/side_window.h"
#include "window/table_input.h"

namespace mj {

namespace {

// The chat log's lines are cut at this many narrow characters.
constexpr int kChatLogWidth = 44;

SideWindow<TalkForm> g_talk;

using plat::Make;

}  // namespace

TalkForm::TalkForm()
    : plat::Form("Talk"), Text1(Make<plat::ListBox>(*this, "Text1")), Label1(Make<plat::Label>(*this, "Label1")) {
  SetCaption("聊天");
  Move(0, 0, 4785, 2715);
  SetPicture(plat::LoadDesignPicture("talk"));
  Text1.Move(120, 240, 4575, 2370);
  Label1.Move(120, 0, 4575, 255);
  Label1.Click = [this](int) { Label1_Click(); };
  // The log list takes the keys of its window.
  SetKeyPreview(true);
  KeyDown = [this](int& key, int shift) { Text1_KeyDown(key, shift); };
}

void TalkForm::Form_Load() {
  // Placement needs the table window; without one the log keeps the place its constructor gave it.
  SetOpacity(kSideWindowAlpha);
  if (MainForm) PlaceTalkByWindowSize(*this);
}

void PlaceTalkByWindowSize(TalkForm& talk) {
  // From the table window's own place, so that a moved window keeps the log over it.
  talk.Move(MainForm->Left() + 0.3 * MainForm->Width(), MainForm->Top() + 0.66 * MainForm->Height());
}

void TalkForm::Label1_Click() { Hide(); }

bool ChatLogKeysComplete(int keyCode) {
  if (keyCode == kKeyAlt) {
    ChatLogKeys.altSeen = -1;
  } else if (keyCode == kKeyC) {
    ChatLogKeys.cSeen = -1;
  } else {
    ChatLogKeys = {};
  }
  // Alt then C sets both flags and returns true; Alt, another key, then C returns false, because
  // the other key cleared the first flag. Repeating Alt does no harm.
  if (ChatLogKeys.altSeen == 0 || ChatLogKeys.cSeen == 0) return false;
  ChatLogKeys = {};
  return true;
}

void TalkForm::Text1_KeyDown(int KeyCode, int /*Shift*/) {
  if (ChatLogKeysComplete(KeyCode)) Hide();
}

namespace {

void KeepNewestAndShowLast(plat::ListBox& log) {
  // Counted once before removing, since ListCount shrinks in the loop: 503 lines give 3 removals
  // from the top. At or below the limit the value is not positive and nothing goes.
  const int over = log.ListCount() - kChatLogMaxLines;
  for (int i = 0; i < over; ++i) log.RemoveItem(0);
  if (log.ListCount() > 0) log.SetTopIndex(log.ListCount() - 1);
}

}  // namespace

void AddChatLogLine(const std::string& line) {
  plat::ListBox& log = Talk().Text1;
  log.AddItem(line);
  KeepNewestAndShowLast(log);
}

TalkForm& Talk() { return g_talk.Get(); }

TalkForm* TalkIfLoaded() { return g_talk.IfLoaded(); }

void UnloadTalk() { g_talk.Unload(); }

void PlaceChatSideWindow(plat::Form& window, bool smallScale) {
  if (!MainForm) return;
  // Pic1's place is relative to the table window, so both offsets are added to reach the screen.
  const plat::PictureBox& pic = MainForm->Pic1;
  if (smallScale)
    window.Move(pic.Left() + MainForm->Left() + 0.22 * MainForm->Width(),
                pic.Top() + MainForm->Top() + 0.6 * MainForm->Height());
  else
    window.Move(pic.Left() + MainForm->Left() + 0.3 * pic.Width(), pic.Top() + MainForm->Top() + 0.66 * pic.Height());
}

void AddToChatLog(const std::string& line) {
  plat::ListBox& log = Talk().Text1;
  AddWrappedText(log, line, kChatLogWidth);
  // Wrapping can add several lines at once, so trimming waits until they are all in.
  KeepNewestAndShowLast(log);
}

void Lbchat_Click() {
  TalkForm& talk = Talk();
  if (talk.Visible()) {
    talk.Hide();
    return;
  }
  talk.Show();
  talk.SetStayOnTop(true);
  // Done on every showing, after Show, so it replaces the place chosen by Form_Load and follows a
  // table window that has moved.
  PlaceChatSideWindow(talk, ScaleY < 1);
}

}  // namespace mj
