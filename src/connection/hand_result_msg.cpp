#include "connection/hand_result_msg.h"

#include <cstdint>
#include <cstdio>

#include "data/gang_records.h"
#include "data/hand_results.h"
#include "data/hand_state.h"
#include "data/login_state.h"
#include "data/picture_tables.h"
#include "data/player_info.h"
#include "data/prop_state.h"
#include "data/scheduler_channels.h"
#include "data/seat_record.h"
#include "data/startup_state.h"
#include "data/wealth_state.h"
#include "platform/numbers.h"
#include "platform/text.h"
#include "settlement/hand_totals.h"
#include "settlement/prop_output.h"
#include "settlement/prop_plugin.h"
#include "settlement/record_boards.h"
#include "settlement/settlement_sheet.h"
#include "table/picture_resources.h"
#include "table/table_model.h"
#include "window/main_form.h"
#include "window/start_button.h"
#include "window/system_lines.h"
#include "window/table_layout.h"

namespace mj {

namespace {

// The result frame (code 9).
constexpr int kAmountAt = 16;        // 16..23: the hand amount, signed 64-bit little-endian
constexpr int kDrawnAt = 24;         // 1: a drawn hand
constexpr int kCappedAt = 25;        // the capped flag (wealth doubling only)
constexpr int kPointsSignAt = 27;    // 0: the hu points are negated
constexpr int kPointsAt = 28;        // 28..35: the hu points, signed 64-bit little-endian
constexpr int kAmountSignValue = 1;  // value(1) 0: the hand amount is negated

// The settlement frame (code 17).
constexpr int kPairsAt = 8;         // four (item, value) byte pairs at 8..15
constexpr int kSpecialItemAt = 12;  // the third pair's item: 15 marks the seat's special frame
constexpr int kSpecialItem = 15;
constexpr int kFinalSignAt = 13;  // item 15's value: 0 = the final amount is negative
constexpr int kFinalAt = 16;      // 16..23: the final amount's magnitude, little-endian
constexpr int kLevelAt = 24;      // 24..39: the new level title, up to eight GBK characters
constexpr int kLevelBytes = 16;
constexpr int kGangPayersAt = 40;      // 40..43: a seat code per exposed gang
constexpr int kMoreGangPayersAt = 44;  // 44..55: the second list of twelve
constexpr int kAddedSourcesAt = 56;    // 56..59: the added gangs' source seats
constexpr int kSelfDrawWordAt = 86;    // big-endian 16-bit values for cells 1, 5 and 11
constexpr int kCell5WordAt = 88;
constexpr int kBaseWordAt = 92;
constexpr int kWinTextAt = 235;  // 235..255: the win text
constexpr int kWinTextBytes = 21;
constexpr int kItems = 16;
constexpr int kSettleFrames = 16;

// A value the table cannot hold is skipped, as an item 0 or a face index out
// of range is: what it would have replaced stays, and one line says so.
void Skipped(const char* what, int r, long long value) {
  std::fprintf(stderr, "hand end: %s %lld for seat %d skipped\n", what, value, r);
}

// The two's complement value of eight little-endian bytes, negated when asked;
// false when the result leaves 32 bits.
bool Amount64(int first, bool negate, int64_t& out) {
  int64_t v = 0;
  for (int k = 7; k >= 0; --k) v = static_cast<int64_t>(static_cast<uint64_t>(v) << 8 | Msg[first + k]);
  if (negate) v = v == INT64_MIN ? INT64_MAX : -v;
  out = v;
  return v >= INT32_MIN && v <= INT32_MAX;
}

int Word(int first) { return Msg[first] * 256 + Msg[first + 1]; }
constexpr int kLargestWord = 32767;  // the cells are 16-bit

// The item's value byte: 0..128 as they are, 129..255 as -127..-1.
int ItemValue(int b) { return b <= 128 ? b : b - 256; }

// The reply clock and the continue clock share Countdown: a reply clock left
// running into the hand's end would tick the continue countdown twice a
// second and could pass after the hand has ended.
void StopReplyClock(TableWindow& form) {
  if (!ReplyCountdownOn) return;
  ReplyCountdownOn = 0;
  form.Time_Img.SetVisible(false);
  form.Number.SetVisible(false);
}

// The hand ends with nobody winning or losing anything: no sheet.
void CloseHandWithoutResult() {
  ShowBoardHead();
  // Unlike the totals' prompt, the full seconds also in fast mode.
  PromptForNextHand(kContinueSeconds);
}

void StoreSettlementPairs(int r) {
  for (int j = 0; j <= 3; ++j) {
    const int n = Msg[kPairsAt + 2 * j];
    // Item 0 names no cell, and items from 17 on are not ours.
    if (n < 1 || n > kItems) continue;
    SettlementMatrix(r, n - 1) = ItemValue(Msg[kPairsAt + 2 * j + 1]);
  }
}

// A factor sent as 0 or 1 in the pair is a sign; the magnitude comes as a word.
void ApplySignedWord(int r, int cell, int word) {
  if (SettlementMatrix(r, cell) != 0 && SettlementMatrix(r, cell) != 1) return;
  if (word > kLargestWord) return Skipped("settlement word", r, word);
  if (SettlementMatrix(r, cell) == 1)
    SettlementMatrix(r, cell) = word;
  else if (SettlementMatrix(r, cell) == 0)
    SettlementMatrix(r, cell) = -word;
}

// Copies count bytes into the seat's row from the first element on and
// answers how many of them are non-zero.
int CopyCounted(plat::FixedArray2<plat::Int16, 0, 3, 0, 17>& table, int r, int first, int count, int from) {
  int nonZero = 0;
  for (int k = 0; k < count; ++k) {
    table(r, first + k) = Msg[from + k];
    if (Msg[from + k] != 0) ++nonZero;
  }
  return nonZero;
}

void StoreSpecialFrame(TableWindow& form, int r) {
  ApplySignedWord(r, 1, Word(kSelfDrawWordAt));
  ApplySignedWord(r, 5, Word(kCell5WordAt));
  if (Word(kBaseWordAt) > kLargestWord)
    Skipped("room base word", r, Word(kBaseWordAt));
  else
    SettlementMatrix(r, 11) = Word(kBaseWordAt);

  GangPayRecord(r, 0) = CopyCounted(GangPayRecord, r, 1, 4, kGangPayersAt);
  GangPayRecord(r, 5) = CopyCounted(GangPayRecord, r, 6, 12, kMoreGangPayersAt);
  int sources = 0;
  for (int k = 0; k <= 3; ++k) {
    AddedGangRecord(r, 3 * k + 1) = Msg[kAddedSourcesAt + k];
    if (Msg[kAddedSourcesAt + k] != 0) ++sources;
  }
  AddedGangRecord(r, 0) = sources;

  double f = 0;
  for (int k = 7; k >= 0; --k) f = f * 256 + Msg[kFinalAt + k];
  HandFinal[r] = Msg[kFinalSignAt] == 0 ? -f : f;
  RunningTotal[r] = RunningTotal[r] + HandFinal[r];

  int len = 0;
  while (len < kLevelBytes && Msg[kLevelAt + len] != 0) len += 2;
  PlayerInfo[r].LevelTitle = plat::GbkToUtf8(&Msg[kLevelAt], static_cast<std::size_t>(len));
  if (form.Level.Exists(r)) form.Level[r].SetCaption(PlayerInfo[r].LevelTitle);
}

void CompleteAddedGangs() {
  for (int i = 0; i <= 3; ++i)
    for (int k = 0; k <= 3; ++k) {
      AddedGangRecord(i, 3 * k + 2) = GangRecord(i, 10 + 2 * k);
      AddedGangRecord(i, 3 * k + 3) = GangRecord(i, 11 + 2 * k);
    }
}

}  // namespace

void HandleHandResult(InfoRecord& in) {
  TableWindow& form = *MainForm;
  HoldPropArm = -1;
  HoldPropArm2 = -1;
  HeldPropFrame.Fill(0);
  HeldPropFrame2.Fill(0);
  HoldCode21 = -1;
  StopReplyClock(form);
  HandTotalsShown = 0;  // a new hand end

  const int r = RelativeSeat(in.seatBit);
  DrawnHand = Msg[kDrawnAt] == 1 ? -1 : 0;
  ScoreForm& board = Score();
  board.State[r].Clear();
  board.State[r + 4].Clear();

  int64_t amount = 0;
  if (Amount64(kAmountAt, in.value[kAmountSignValue] == 0, amount))
    SeatRecord[r].HandResult = static_cast<int32_t>(amount);
  else
    Skipped("hand amount", r, amount);
  int64_t points = 0;
  if (Amount64(kPointsAt, Msg[kPointsSignAt] == 0, points))
    WinPoints[r] = static_cast<int32_t>(points);
  else
    Skipped("hu points", r, points);
  if (WealthMultiple != 0) Capped[r] = Msg[kCappedAt];

  ResultFrameCount = ResultFrameCount + 1;
  if (ResultFrameCount != 4) return;
  ResultFrameCount = 0;
  for (int i = 0; i <= 3; ++i)
    if (SeatRecord[i].HandResult != 0) return;
  CloseHandWithoutResult();
}

void HandleSettleItem(InfoRecord& in) {
  TableWindow& form = *MainForm;
  const int r = RelativeSeat(in.seatBit);
  StoreSettlementPairs(r);
  if (Msg[kSpecialItemAt] == kSpecialItem) StoreSpecialFrame(form, r);

  ResultFrameCount = ResultFrameCount + 1;
  WinText = plat::Trim(plat::GbkFieldToUtf8(&Msg[kWinTextAt], kWinTextBytes));
  if (ResultFrameCount != kSettleFrames) return;

  CompleteAddedGangs();
  ShowSettlementDetail();
  TotalsPending = -1;
  if (PluginRuns()) {
    // The plug-in takes the end of the hand over; its host shows the totals
    // later through ShowHandTotals.
    PropTakeOverHandEnd();
    return;
  }
  ShowHandTotals();
}

}  // namespace mj
