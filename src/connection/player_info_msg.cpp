#include "connection/player_info_msg.h"

#include <chrono>
#include <random>

#include "connection/lobby_link.h"
#include "data/hand_state.h"
#include "data/prop_state.h"
#include "data/scheduler_channels.h"
#include "data/seat_record.h"
#include "data/seating_state.h"
#include "data/startup_state.h"
#include "data/wealth_state.h"
#include "platform/errors.h"
#include "platform/text.h"
#include "settlement/prop_loader.h"
#include "settlement/prop_output.h"
#include "settlement/prop_plugin.h"
#include "settlement/record_boards.h"
#include "table/general_helpers.h"
#include "table/hand_setup.h"
#include "table/picture_resources.h"
#include "table/table_geometry.h"
#include "table/table_model.h"
#include "watch/watch_seating.h"
#include "window/main_form.h"
#include "window/start_button.h"
#include "window/system_lines.h"
#include "window/table_layout.h"

namespace mj {

namespace {

constexpr int kOwnFullRecord = 15;

std::string NarrowField(const MessageFrame& f, int first, int width) { return NarrowFieldText(&f[first], width); }

// A field read two bytes per character, up to its first zero byte; a last
// single byte before the zero has no second half and is dropped.
std::string WideField(const MessageFrame& f, int first, int width) {
  int len = 0;
  while (len < width && f[first + len] != 0) ++len;
  // With 5 bytes before the zero, 5 & ~1 is 4, so two characters are read.
  return plat::GbkWideFieldToUtf8(&f[first], static_cast<std::size_t>(len & ~1));
}

// Unsigned little-endian amount accumulated into a float.
double Amount(const MessageFrame& f, int first) {
  double v = 0;
  // Goes from the eighth byte, the highest, down to the first: bytes 1, 2 and six zeros give 2 *
  // 256 + 1 = 513. A double holds whole numbers exactly up to 2^53; larger amounts are rounded.
  for (int i = first + 7; i >= first; --i) v = v * 256 + f[i];
  return v;
}

// Little-endian count; 2^31 or more does not fit and raises overflow.
plat::Int32 Count(const MessageFrame& f, int first) {
  return plat::Int32(static_cast<long long>(ReadLittleEndian32(f, first)));
}

// Four bytes of 255 read as -1 here, where Count would raise overflow.
int32_t Signed32(const MessageFrame& f, int first) { return static_cast<int32_t>(ReadLittleEndian32(f, first)); }

bool TwoDigits(const std::string& s) {
  return s.size() == 2 && s[0] >= '0' && s[0] <= '9' && s[1] >= '0' && s[1] <= '9';
}

int Digit(char c) { return c >= '0' && c <= '9' ? c - '0' : -1; }

// Tells the plug-in who sits at seat r; a refused player switches it off.
void RegisterWithPlugin(TableWindow& form, int r, bool notify) {
  // Without a seat code the relative seat's own bit stands in, 1, 2, 4 or 8 for r = 0 to 3.
  const int code = SeatRecord[r].SeatCode != 0 ? static_cast<int>(SeatRecord[r].SeatCode) : PowerOfTwo(r);
  if (!PropSetUserinfo(r, code)) {
    ExitPropPlugin(0);
    // HandlePlayerInfo starts the plug-in only when this is 0, so -1 keeps later frames from
    // starting it again.
    Prop_GameDllState = -1;
  }
  if (!notify) return;
  form.Tou[r].SetVisible(false);
  form.Tou[r].SetEnabled(false);
  PropRecState(2, true, r);
}

// A player-information frame ends a shuffle that shows or was announced; the
// shuffle page goes in any case.
void EndSeatShuffle(TableWindow& form) {
  if (form.TimerShuffle.Enabled() || form.LblShuffle.Visible() || ShufflePending != 0)
    HideSeatShuffle(form, true);
  else
    form.WebBrowser2.SetVisible(false);
}

void ShowWealthSign(TableWindow& form, bool on) {
  form.Imgwealth.SetVisible(on);
  form.lbwealth.SetVisible(on);
}

// Where a player-information frame goes: a relative seat, the own seat's
// short record, or nowhere.
enum : int { kIgnored = -1, kOwnShortRecord = -2 };

int RouteSeatField(TableWindow& form, int field) {
  if (field == kOwnFullRecord) return 0;
  // The own code is 0 until the seat names arrive: a seat-less frame is then
  // a waiting player, not the own short record.
  if (SeatRecord[0].SeatCode != 0 && field == SeatRecord[0].SeatCode) return kOwnShortRecord;
  // The inverse of the mapping in MapSeatsFromNames. With the own code 4 (index 2), field 1 gives
  // (2 + 4 - 0) % 4 = 2 and field 8 gives (2 + 4 - 3) % 4 = 3; the 4 added keeps the difference
  // from going negative.
  if (field == 1 || field == 2 || field == 4 || field == 8)
    return (BitIndex(SeatRecord[0].SeatCode) + 4 - BitIndex(static_cast<uint8_t>(field))) % 4;
  if (field == 0) {
    // HandlePlayerInfo raises the count only after routing, so 0 here means the first other
    // player, who gets seat 1 whatever its caption holds. Later ones take the first empty caption;
    // a seated player's caption has at least the brackets, so it does not look free even without a
    // nickname.
    if (OtherPlayerCount < 1) return 1;
    for (int r = 1; r <= 3; ++r)
      if (form.Nid[r].Caption().empty()) return r;
  }
  // A seat-less player with no free seat, or a seat field that names no seat:
  // writing it anywhere would overwrite the own record.
  return kIgnored;
}

void FirstFullTable() {
  WindDrawPending = 0;
  SeatFrameCount = 5;
  ShowSeatWindDraw(BitIndex(SeatRecord[0].SeatCode));
  ShowCompass();
  AnNiuPressed[kHandRecordButton] = 0;
  AnNiuPressed[kGameRecordButton] = 0;
  AssignVoices(static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()));
}

}  // namespace

std::string NarrowFieldText(const uint8_t* bytes, int width) {
  std::string out;
  for (int i = 0; i < width && bytes[i] != 0; ++i) out += plat::ToUtf8(static_cast<char32_t>(bytes[i]));
  return out;
}

void ParseUserInfo(PlayerInfoRec& out, const MessageFrame& frame) {
  namespace at = player_info_at;
  out.Nickname = plat::GbkFieldToUtf8(&frame[at::kNickname], 32);
  out.FaceCode = NarrowField(frame, at::kFaceCode, 16);
  if (out.FaceCode.empty()) out.FaceCode = "m1";
  out.Sex = frame[at::kSex];
  out.Locality = WideField(frame, at::kLocality, 8);
  out.Points = Amount(frame, at::kPoints);
  out.Credit = Amount(frame, at::kCredit);
  out.Coins = Amount(frame, at::kCoins);
  out.LevelTitle = WideField(frame, at::kLevelTitle, 16);
  out.LoginCount = Count(frame, at::kLoginCount);
  out.DropCount = Count(frame, at::kDropCount);
  out.Wins = Count(frame, at::kWins);
  out.Losses = Count(frame, at::kLosses);
  out.LoginName = NarrowField(frame, at::kLoginName, 16);
  out.Tag = WideField(frame, at::kTag, 24);
  out.VoiceDialect = NarrowField(frame, at::kVoiceDialect, 8);
  out.VoiceCode = NarrowField(frame, at::kVoiceCode, 8);
  if (!TwoDigits(out.VoiceDialect)) out.VoiceDialect = "00";
  if (!TwoDigits(out.VoiceCode)) out.VoiceCode = "10";
  out.UserId = Amount(frame, at::kUserId);
}

int FaceIndex(const std::string& faceCode) {
  int f = -1;
  if (faceCode.size() == 2) {
    const int d = Digit(faceCode[1]);
    if (d >= 0) f = d - 1;
  } else if (faceCode.size() == 3) {
    const int d1 = Digit(faceCode[1]), d2 = Digit(faceCode[2]);
    if (d1 >= 0 && d2 >= 0) f = d1 * 10 + d2 - 1;
  }
  // "m0" gives -1 and "m25" gives 24, both outside the half and so set to 0. "w10" gives 1 * 10 +
  // 0 - 1 = 9 and ends at 19 with the 10 added below.
  if (f < 0 || f > 9) f = 0;
  if (!faceCode.empty() && faceCode[0] == 'w') f += 10;
  return f;
}

bool MapSeatsFromNames() {
  int own = -1;
  // If a name stands at two seats, the highest absolute seat wins.
  for (int v = 3; v >= 0; --v)
    if (SeatNames[v] == SeatRecord[0].name) {
      own = v;
      break;
    }
  if (own < 0) return false;
  // Relative seats run against the absolute ones: with own = 2, m = 0 to 3 gives the seats 2, 1,
  // 0, 3 and so the codes 4, 2, 1, 8.
  for (int m = 0; m <= 3; ++m) {
    SeatRecord[m].SeatCode = PowerOfTwo((own + 4 - m) % 4);
    SeatRecord[m].name = SeatNames[BitIndex(SeatRecord[m].SeatCode)];
  }
  return true;
}

void AssignVoices(uint32_t seed) {
  // The picks differ in their place in the list, not in the code: "10" stands at three places
  // here, so three players can still share it.
  static const char* const kMale[] = {"10", "30", "10", "10", "30"};
  static const char* const kFemale[] = {"10", "20", "30", "10", "20", "30"};
  MaleVoiceTaken.Fill(0);
  FemaleVoiceTaken.Fill(0);
  std::mt19937 gen(seed);
  // Draws a place at random and, if it is taken, falls back to the first free one. Four seats draw
  // from lists of five and six, so a free place is always left.
  auto pick = [&gen](plat::FixedArray<plat::Int16, 0, 5>& taken, int n) {
    int k = std::uniform_int_distribution<int>(0, n - 1)(gen);
    if (taken[k] != 0)
      for (int i = 0; i < n; ++i)
        if (taken[i] == 0) {
          k = i;
          break;
        }
    taken[k] = -1;
    return k;
  };
  for (int s = 0; s <= 3; ++s) {
    PlayerInfoRec& p = PlayerInfo[s];
    // A Sex other than 0 and 1 keeps the voice fields its record already has; its VoicePart is 3,
    // as for 1.
    if (p.Sex == 1) {
      p.VoiceDialect = "00";
      p.VoiceCode = kMale[pick(MaleVoiceTaken, 5)];
    } else if (p.Sex == 0) {
      p.VoiceDialect = "00";
      p.VoiceCode = kFemale[pick(FemaleVoiceTaken, 6)];
    }
    SavedVoiceCode[s] = p.VoiceCode;
    p.VoicePart = p.Sex != 0 ? 3 : 2;
  }
}

void UpdateWealthCaption() {
  TableWindow& form = *MainForm;
  const int32_t value = MinPositiveWealth();
  form.lbwealth.SetCaption(plat::NumberText(static_cast<long long>(value)));
  plat::Font font = form.lbwealth.Font();
  // Three digits or more get the smaller font and move left and down: at scale 1 from (56, 618) to
  // (52, 622).
  const bool big = value > 99;
  font.points = big ? 13 : 18;
  form.lbwealth.SetFont(font);
  double left, top;
  if (ScaleX >= 1) {
    left = big ? (56 - 4) * ScaleX : 56 * ScaleX;
    top = big ? (619 + 3) * ScaleY : 618 * ScaleY;
  } else {
    // Below scale 1 a fixed shift is added: at ScaleX 0.5 both sizes start at 36, as 26 + 10 and
    // as 28 + 8.
    left = big ? (56 - 4) * ScaleX + 10 : 56 * ScaleX + 8;
    top = big ? (620 + 3) * ScaleY : 620 * ScaleY;
  }
  form.lbwealth.Move(left, top);
  ShowWealthSign(form, true);
}

void PrepareNextHand() {
  ResetTileView();
  ClearTable();
  ResetTableState();
  // Keeps a further frame at the full table from clearing everything once more.
  NextHandPrepared = -1;
}

void PrepareNextHandIfClosed() {
  if (!PropOwnsHandEnd()) PrepareNextHand();
}

void HandleSeatNames(InfoRecord& /*in*/) {
  TableWindow& form = *MainForm;
  ShuffleAllowed = 0;
  if (WatchMode == 0) form.TimerKeepAlive.SetEnabled(false);
  for (int i = 0; i <= 3; ++i) form.OK[i].SetVisible(false);
  SeatFrameCount += 1;
  WindDrawPending = -1;
  if (SeatFrameCount != 4) return;
  SeatFrameCount = 0;
  LoadGifResource(form.AnNiu[kStartButton], ButtonGifIds[kContinuePictures]);
  AnNiuPressed[kStartButton] = -1;
  MapSeatsFromNames();
  for (int seat = 1; seat <= 3; ++seat) PropClearUser(seat);
}

void HandlePlayerInfo(InfoRecord& in) {
  namespace at = player_info_at;
  TableWindow& form = *MainForm;
  in.seatBit = in.seatBit & 15;
  MustLeave = 0;
  if (WatchMode == -1) {
    // The spectator's seating seats the four collected frames once; until the
    // group is complete they wait there and nothing is seated. The fourth
    // frame then goes on as any player-information frame (its wealth sign).
    if (!StoreWatchInfoFrame(Msg)) return;
    SeatTablePlayers();
  }
  const int route = RouteSeatField(form, in.seatBit);
  if (route == kIgnored) return;

  EndSeatShuffle(form);
  const std::string loginName = NarrowField(Msg, at::kLoginName, 16);
  if (WindDrawPending == -1) SeatFrameCount += 1;

  if (route == kOwnShortRecord) {
    // Only the plug-in registration and the wealth sign change.
    if (PropPlugin && PlayerInfo[0].Coins > 0) RegisterWithPlugin(form, 0, false);
    WealthMultiple = Signed32(Msg, at::kWealthMultiple);
    if (WealthMultiple != 0) {
      SeatWealth[0] = WealthMultiple;
      form.lbwealth.SetCaption(plat::NumberText(static_cast<long long>(MinPositiveWealth())));
      ShowWealthSign(form, true);
    } else {
      ShowWealthSign(form, false);
    }
  } else {
    const int r = route;
    if (in.seatBit == kOwnFullRecord) AwaitStartPress();
    if (in.seatBit == 0) {
      OtherPlayerCount += 1;
      if (OtherPlayerCount == 3 && HandStarted == 0) {
        form.SetWindowState(plat::kWindowNormal);
        MinimizeLobbyWindow();
        form.Show();
      }
    }
    SeatRecord[r].name = loginName;
    if (Msg[at::kReady] == 1) {
      form.OK[r].SetVisible(true);
      form.OK[r].ZOrder(0);
    }
    ParseUserInfo(PlayerInfo[r], Msg);
    // The frame's flag or the props switch turns the plug-in off for good; a
    // running one is shut down first, so that it is told and its show cleared.
    if (Msg[at::kNoPlugin] != 0 || Prop_swicth != 1) {
      ExitPropPlugin(0);
      Prop_GameDllState = -1;
    } else if (Prop_GameDllState == 0) {
      InitGameDll();
    }
    if (PropPlugin && PlayerInfo[r].Coins > 0) RegisterWithPlugin(form, r, true);

    if (HandStarted > 0 && form.OK[1].Visible() && form.OK[2].Visible() && form.OK[3].Visible()) {
      LoadGifResource(form.AnNiu[kStartButton], ButtonGifIds[kContinuePictures]);
      AnNiuPressed[kStartButton] = -1;
      PrepareNextHandIfClosed();
    }

    const PlayerInfoRec& p = PlayerInfo[r];
    const int f = FaceIndex(p.FaceCode);
    LoadGifResource(form.Tou[r], FaceGifIds[f]);
    form.Nid[r].SetCaption("[" + p.Tag + "] " + p.Nickname);
    form.Cash[r].SetCaption(plat::NumberText(p.Coins) + "金币");
    form.Level[r].SetCaption(p.LevelTitle);
    ScoreHead[r].name = p.Nickname;
    ScoreHead[r].PicIndex = std::to_string(f);
    FillBoardHead(r, f, p.Nickname);

    if (OtherPlayerCount == 3 && NextHandPrepared == 0 && !PropOwnsHandEnd()) {
      PrepareNextHand();
      ShowSystemLine("游戏将在15秒内开始");
    }

    WealthMultiple = Signed32(Msg, at::kWealthMultiple);
    form.lbfont[0].SetVisible(Msg[at::kWealthShown] != 0);
    if (WealthMultiple != 0) {
      form.lbfont[1].SetVisible(true);
      form.lbfont[2].SetVisible(true);
      SeatWealth[r] = WealthMultiple;
      UpdateWealthCaption();
    } else {
      ShowWealthSign(form, false);
    }
  }

  if (WindDrawPending == -1 && SeatFrameCount == 4) FirstFullTable();
}

}  // namespace mj
