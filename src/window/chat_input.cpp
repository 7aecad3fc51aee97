/*
 * Sends the player's chat lines and keeps typed ones apart by a pause. ChatReady is -1 when a line
 * may go and 0 during the pause; Enter clears it and starts TimerChat, whose tick sets it again.
 * The line itself travels in the shared ChatText, so that has to be filled before SendInfo is
 * called with the record. The send button takes the same way but neither reads nor starts the
 * pause.
 */
#include "window/chat_input.h"

#include <random>

#include "data/chat_state.h"
#include "data/hand_state.h"
#include "data/message_codes.h"
#include "data/player_info.h"
#include "data/seat_record.h"
#include "data/send_queue.h"
#include "data/startup_state.h"
#include "platform/event_loop.h"
#include "window/huifu_form.h"
#include "window/main_form.h"
#include "window/talk_form.h"

namespace mj {

namespace {

constexpr int kEnter = 13;
constexpr int kLogLineLimit = 100;
constexpr const char* kFastCodeOn = "kelomivbad";
constexpr const char* kFastCodeOff = "dabvimolek";

std::mt19937& Random() {
  static std::mt19937 engine;
  return engine;
}

// Carries the message code and the own seat only; the text is not part of it.
InfoRecord ChatRecord() {
  InfoRecord rec;
  rec.code = MSG_CHAT;
  rec.seatBit = SeatRecord[0].SeatCode;
  return rec;
}

std::string TypedLinePrefix() { return "[" + PlayerInfo[0].Tag + "]" + PlayerInfo[0].Nickname + "说道： "; }

}  // namespace

void Chat_KeyPress(int& KeyAscii) {
  // Reseeded from the time of day, as every key does.
  Random().seed(static_cast<std::mt19937::result_type>(plat::NowMs()));
  TalkForm& talk = Talk();
  // Checked on each key, so the log is emptied at the first key after it passes 100 lines.
  if (talk.Text1.ListCount() > kLogLineLimit) talk.Text1.Clear();
  if (KeyAscii != kEnter || WatchMode != 0 || !MainForm) return;
  plat::TextBox& chat = MainForm->Chat;
  if (ChatReady == -1) {
    // The pause starts even when the box turns out to be empty.
    ChatReady = 0;
    MainForm->TimerChat.SetEnabled(true);
    const InfoRecord rec = ChatRecord();
    ChatText = chat.Text();
    if (ChatText == kFastCodeOn) {
      FastMode = -1;
      ReplyLimit = static_cast<int16_t>(std::uniform_int_distribution<int>(0, 1)(Random()));
      // The greeting replaces the typed code, so the code itself is not sent.
      ChatText = "大家好！";
    } else if (ChatText == kFastCodeOff) {
      FastMode = 0;
      ReplyLimit = 9;
      ChatText = "玩的真爽！";
    }
    if (!ChatText.empty()) {
      ChatText = TypedLinePrefix() + ChatText;
      chat.SetText("");
      SendInfo(rec);
    }
  }
  // After a send the box is empty and this is passed over; text still here was entered during the
  // pause.
  if (ChatReady == 0 && !chat.Text().empty()) {
    AddChatLogLine("（发送消息太快！）");
    chat.SetText("");
  }
}

void TimerChat_Timer() {
  // Switched off at its first tick, so each pause ends once.
  if (MainForm) MainForm->TimerChat.SetEnabled(false);
  ChatReady = -1;
}

void Chat_GotFocus() { ChatFocused = -1; }
void Chat_LostFocus() { ChatFocused = 0; }

void AnNiu0_Click() {
  if (!MainForm) return;
  ChatText = MainForm->Chat.Text();
  if (ChatText.empty()) return;
  ChatText = TypedLinePrefix() + ChatText;
  MainForm->Chat.SetText("");
  SendInfo(ChatRecord());
}

void WireChatControls(TableWindow& form) {
  form.Chat.KeyPress = [](int, int& key) { Chat_KeyPress(key); };
  form.Chat.GotFocus = [](int) { Chat_GotFocus(); };
  form.Chat.LostFocus = [](int) { Chat_LostFocus(); };
  form.TimerChat.OnTimer = [] { TimerChat_Timer(); };
  form.AnNiu[0].Click = [](int) { AnNiu0_Click(); };
  form.Lbchat.Click = [](int) { Lbchat_Click(); };
  form.imgword1.Click = [](int) { imgword1_Click(); };
  form.imgword2.Click = [](int) { imgword2_Click(); };
}

}  // namespace mj
