#include "settlement/hand_totals.h"

#include <string>

#include "data/hand_results.h"
#include "data/hand_start_state.h"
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
#include "settlement/hand_history.h"
#include "settlement/prop_plugin.h"
#include "settlement/record_boards.h"
#include "table/general_helpers.h"
#include "table/picture_resources.h"
#include "window/main_form.h"
#include "window/side_window.h"
#include "window/start_button.h"
#include "window/system_lines.h"
#include "window/table_layout.h"

namespace mj {

namespace {

constexpr int kCurrencyCell = 13;
constexpr std::size_t kColourChars = 8;
constexpr double kMaxColour = 16777215;
const plat::Color kBlack{0, 0, 0};
const plat::Color kGreen{0, 255, 0};

// Just the low byte of the cell chooses the currency: 0x101 counts as 1, 0x102 does not.
std::string Currency(int seat) { return (SettlementMatrix(seat, kCurrencyCell) & 0xFF) == 1 ? "金币" : "金条"; }

// A multiplier caption as a whole number, 0 when it is none.
double Multiplier(const std::string& caption) { return plat::RoundHalfEven(plat::LeadingNumber(caption)); }

// The hand's result before the multipliers, or false when there is no valid
// divisor (no multiplier in play, or a caption that is not a positive number).
bool Subtotal(double handResult, double& out) {
  const double wealth = Multiplier(WealthCaption);
  const double dice = Multiplier(MainForm->lblDifen.Caption());
  double divisor = 0;
  // Each multiplier counts when its flag is set; with both in play a result of 24 at wealth 3 and
  // dice 2 has the divisor 6 and the subtotal 24 / 3 / 2 = 4. If the wealth caption is empty, the
  // dice alone may still divide.
  if (!WealthCaption.empty() && DiceDoubling != 0 && WealthMultiple != 0)
    divisor = wealth * dice;
  else if (!WealthCaption.empty() && WealthMultiple != 0)
    divisor = wealth;
  else if (!MainForm->lblDifen.Caption().empty() && DiceDoubling != 0)
    divisor = dice;
  // Written as a negation so that a NaN is refused along with zero and negative values.
  if (!(divisor > 0)) return false;
  // Divided by each multiplier in turn, not by their product: the two can
  // differ in the last bit and so round a half the other way.
  if (!WealthCaption.empty() && DiceDoubling != 0 && WealthMultiple != 0)
    out = plat::RoundHalfEven(handResult / wealth / dice);
  else
    out = plat::RoundHalfEven(handResult / divisor);
  return true;
}

void BookSeat(int i, bool hasResult) {
  PlayerInfoRec& p = PlayerInfo[i];
  const double final = HandFinal[i];
  const int32_t handResult = SeatRecord[i].HandResult;
  p.Coins += final;
  if (p.Coins < 0) p.Coins = 0;
  // A final result of zero is a win just when the seat's hand result was positive; zero in both
  // counts as a loss.
  if (final > 0 || (final == 0 && handResult > 0))
    p.Wins = p.Wins + 1;
  else
    p.Losses = p.Losses + 1;
  p.Points += final;
  if (p.Points < 0) p.Points = 1;

  plat::ListBox& list = Score().State[i];
  list.AddItem("========================");
  double sub = 0;
  if (hasResult && Subtotal(handResult, sub)) list.AddItem("小计:" + plat::NumberText(sub) + "金币");
  if (DiceDoubling != 0 && hasResult) list.AddItem("骰子加倍 ×" + MainForm->lblDifen.Caption());
  if (WealthMultiple != 0 && hasResult) list.AddItem("财富加倍 ×" + WealthCaption);
  list.AddItem("");
  list.AddItem(" 总分:" + std::to_string(handResult) + Currency(i));
  list.AddItem("");
}

void WinLines(int i) {
  plat::ListBox& list = Score().State[i];
  // A blank stands in for a caption that does not apply, so each seat gets the same three rows.
  list.AddItem(HandFinal[i] > 0 ? WinText : " ");
  list.AddItem("");
  list.AddItem(Capped[i] != 0 && WealthMultiple != 0 ? "封顶" : " ");
}

// The colour at the end of a prop line: its last eight characters as a number
// of 0 to 16,777,215 (a colour value, blue in the high byte), else none.
bool PropLineColour(const std::u32string& part, plat::Color& colour) {
  const std::u32string tail = part.size() >= kColourChars ? part.substr(part.size() - kColourChars) : part;
  double v = -1;
  try {
    v = plat::LeadingNumber(plat::ToUtf8(tail));
  } catch (const plat::RuntimeError&) {
    return false;
  }
  if (!(v >= 0 && v <= kMaxColour)) return false;
  colour = plat::ColorOfValue(static_cast<uint32_t>(v));
  return true;
}

// The prop plug-in's lines for the seat ("|"-separated, each ending in its
// colour) and its chest gold, which the final result then includes.
void PropLines(int i) {
  if (PropScoreLines[i].empty()) return;
  plat::ListBox& list = Score().State[i];
  list.AddItem("");
  for (const std::string& line : SplitAtBars(PropScoreLines[i])) {
    std::u32string part = plat::ToU32(line);
    plat::Color colour;
    if (PropLineColour(part, colour)) list.SetForeColor(colour);
    if (part.size() >= kColourChars) part.resize(part.size() - kColourChars);
    list.AddItem(plat::ToUtf8(part));
  }
  list.AddItem("");
  HandFinal[i] += ChestGold[i];
  PlayerInfo[i].Coins += ChestGold[i];
  RunningTotal[i] += ChestGold[i];
  ChestGold[i] = 0;
  PropScoreLines[i].clear();
  ChestText.Fill("");
}

void FinalLines(int i) {
  TableWindow& form = *MainForm;
  ScoreForm& board = Score();
  HeroForm& hero = Hero();
  const std::string cur = Currency(i);
  board.State[i].AddItem("最终分:" + plat::NumberText(HandFinal[i]) + cur);
  // Black is set before PropLines, since setting it afterwards would wipe out the colour the
  // plug-in chose.
  board.State[i].SetForeColor(kBlack);
  PropLines(i);
  // This second line is written after PropLines and includes the chest gold: with the figures 100
  // and 20 the upper list says 100 and this one 120.
  board.State[i + 4].AddItem("最终分:" + plat::NumberText(HandFinal[i]) + cur);
  if (form.Cash.Exists(i)) form.Cash[i].SetCaption(plat::NumberText(PlayerInfo[i].Coins) + cur);
  hero.Grade[i].AddItem(PadRight(plat::NumberText(HandFinal[i]), 9) + cur);
  hero.sumScore[i].SetCaption(plat::NumberText(RunningTotal[i]) + cur);
}

void ShowBoard() {
  ScoreForm& board = Score();
  CentreOverTableArea(board);
  if (MainForm->WindowState() != plat::kWindowMinimized) {
    board.Show();
    board.Raise();  // in front of the other side windows too
  }
}

}  // namespace

const char* const kContinuePrompt = "请点击【继续】按钮继续游戏！";
const char* const kContinueSoonLine = "游戏将在15秒内开始";

void PromptForNextHand(int seconds) {
  ShowSystemLines(kContinuePrompt, kContinueSoonLine);
  AwaitStartPress();
  InGame = 0;
  NextHandPrepared = 0;
  HoldCode21 = 0;
  if (!WatchMode) StartContinueCountdown(Form(), seconds);
}

void StartContinueCountdown(TableWindow& form, int seconds) {
  ContinueCountdownOn = -1;
  ContinueCountdownTicks = 0;
  Countdown = seconds;
  form.Number.SetCaption(std::to_string(seconds));
  form.Number.SetForeColor(kGreen);
  form.Number.SetVisible(true);
  form.Time_Img.SetVisible(true);
  form.Time_Img.ZOrder(0);
  form.Number.ZOrder(0);
}

void ShowBoardHead() {
  ScoreForm& board = Score();
  for (int j = 0; j <= 3; ++j) {
    const std::string& pic = ScoreHead[j].PicIndex;
    const double f = plat::LeadingNumber(pic);
    // The face index comes from the server: one outside the table shows no face.
    if (!pic.empty() && f >= 0 && f <= kLastFace) LoadGifResource(board.Tou[j], FaceGifIds[static_cast<int>(f)]);
    board.ID[j].SetCaption(ScoreHead[j].name);
  }
}

void ShowHandTotals() {
  if (HandTotalsShown) return;
  HandTotalsShown = -1;
  bool hasResult = false;
  for (int i = 0; i <= 3; ++i)
    if (SeatRecord[i].HandResult != 0) hasResult = true;
  Hero().AddRow(HandNumber, PadRight(std::to_string(HandNumber), 12));
  if (Winner < 0)
    for (int i = 0; i <= 3; ++i)
      if (HandFinal[i] > 0) Winner = i;
  for (int i = 0; i <= 3; ++i) BookSeat(i, hasResult);
  for (int i = 0; i <= 3; ++i) WinLines(i);
  for (int i = 0; i <= 3; ++i) FinalLines(i);
  ShowBoardHead();
  ShowBoard();
  PromptForNextHand(FastMode ? kFastContinueSeconds : kContinueSeconds);
  SaveHandRecord(HandNumber);
  if (PropExitAfterHand == -1) {
    if (PluginRuns()) ExitPropPlugin(0);
    PostHandMode = 0;
  } else {
    PostHandMode = 2;
  }
}

void ShowDrawHandTotals() { ShowHandTotals(); }

}  // namespace mj
