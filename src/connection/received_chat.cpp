#include "connection/received_chat.h"

#include <cstdint>
#include <string>

#include "data/message_frame.h"
#include "data/player_info.h"
#include "data/prop_state.h"
#include "data/seat_record.h"
#include "platform/text.h"
#include "settlement/prop_plugin.h"
#include "table/general_helpers.h"
#include "table/table_model.h"
#include "window/filt_chat.h"
#include "window/huifu_form.h"
#include "window/main_form.h"
#include "window/speak_box.h"
#include "window/system_lines.h"
#include "window/talk_form.h"

namespace mj {

namespace {

constexpr int kMarkerAt = 236;
constexpr int kSeatNameAt = 16;  // 16 bytes, one per character
constexpr int kSeatNameEnd = 31;
constexpr uint32_t kPropMarkers[] = {272, 260};
constexpr int kKindSecondList = 1;
constexpr int kKindFirstList = 2;
constexpr const char* kSaid = "说道： ";

uint32_t PropFrameMarker() { return ReadBigEndian32(Msg, kMarkerAt); }

// The own nickname becomes "你"; an empty nickname has nothing to replace.
std::string OwnNameAsYou(const std::string& line) {
  const std::string& own = PlayerInfo[0].Nickname;
  return own.empty() ? line : plat::ReplaceAll(line, own, "你");
}

// The balloon text of a phrase frame; empty when there is nothing to show.
std::string BalloonPhrase(int kind, int r, const std::string& text) {
  if (kind == kKindSecondList) return plat::ReplaceAll(text, PlayerInfo[r].Nickname + kSaid, "");
  // The phrase number is the sender's: a number this client's list does not
  // hold shows no balloon.
  const plat::ListBox& list = huifu().List1;
  const int number = info.value[3];
  if (number < 1 || number > list.ListCount()) return "";
  return list.List(number - 1);
}

void ShowBalloon(int r, const std::string& phrase) {
  CreateSpeakBox(r);
  frmSpeakBox* box = FindSpeakBox("speak" + std::to_string(r));
  if (!box) return;
  box->Show();
  box->showMe(r, phrase, 210, 8, 4, 2000);
}

}  // namespace

void HandleSeatNameFrame() {
  // One byte per character, appended: the seat's name was emptied before the
  // group came. Bytes above 127 stand for the characters of the same number,
  // as in the player-information frames' login names.
  std::string& name = SeatNames[BitIndex(info.seatBit)];
  for (int i = kSeatNameAt; i <= kSeatNameEnd && Msg[i] != 0; ++i) name += plat::ToUtf8(static_cast<char32_t>(Msg[i]));
}

void HandleChatFrame() {
  const uint32_t marker = PropFrameMarker();
  for (uint32_t m : kPropMarkers) {
    if (marker != m) continue;
    if (PluginRuns()) PropRecMsg(Msg);
    return;
  }
  const std::string text = plat::GbkFieldToUtf8(Msg.data() + kChatTextAt, kChatTextBytes);
  const uint8_t senderCode = info.seatBit;
  const int r = RelativeSeat(senderCode);
  info.seatBit = static_cast<uint8_t>(r);

  const int kind = info.value[0];
  if (SeatRecord[0].SeatCode != 0 && r != 0 && (kind == kKindSecondList || kind == kKindFirstList)) {
    const std::string phrase = BalloonPhrase(kind, r, text);
    if (!phrase.empty() && MainForm && MainForm->WindowState() == plat::kWindowNormal) ShowBalloon(r, phrase);
  }

  std::string line = text;
  const int addressee = info.value[1];
  // The addressee comes from another player's client: only a real seat code
  // names a player; anything else leaves the line unaddressed.
  if (IsSeatCode(addressee)) {
    const int a = RelativeSeat(static_cast<uint8_t>(addressee));
    line = PlayerInfo[r].Nickname + "对" + PlayerInfo[a].Nickname + kSaid + text;
    if (r == 0) line = OwnNameAsYou(line);
    if (a == 0) line = OwnNameAsYou(line);
  } else if (senderCode != 0 && r == 0) {
    line = OwnNameAsYou(line);
  }
  line = FilterBannedWords(line);

  AddToChatLog(line);
  ShiftInSystemLine(plat::Left(line, kSystemLineChars), FreeLine::kEmptyText);
}

}  // namespace mj
