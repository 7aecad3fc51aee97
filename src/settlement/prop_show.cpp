#include "settlement/prop_show.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <random>
#include <vector>

#include "data/scheduler_channels.h"
#include "platform/event_loop.h"
#include "platform/text.h"
#include "settlement/prop_output.h"
#include "settlement/prop_plugin_for_tests.h"
#include "table/general_helpers.h"
#include "window/main_form.h"
#include "window/system_lines.h"
#include "window/talk_form.h"

namespace mj {

namespace {

constexpr int kGroupSize = 5;
constexpr int kGlideSteps = 5;
constexpr int kGlideStepMs = 37;
constexpr int kTicksPerSecond = 20;
constexpr int kChooseSeconds = 5;
constexpr int kOthersOpenAt = 2;
constexpr int kUnitWidth = 14;
const plat::Color kRed{255, 0, 0};
const plat::Color kYellow{255, 255, 0};
const char* const kChooseText = "请选择一个宝箱打开";
const char* const kWaitOthersText = "请等待其他玩家打开宝箱";
const char* const kWaitText = "请等待玩家打开宝箱";
const char* const kLineBreak = "\r\n";

std::mt19937 g_random;
std::function<double()> g_randomHook;

plat::ControlArray<plat::Image>* Chests() { return PropControls.ImgProp; }

// A picture index within the loaded pictures.
plat::Image* Chest(int idx) {
  // An index without a loaded picture gives null, so callers can pass one and skip the result. The
  // pointer must not be kept across a wait, because the picture may be unloaded meanwhile.
  plat::ControlArray<plat::Image>* chests = Chests();
  return chests && chests->Exists(idx) ? &(*chests)[idx] : nullptr;
}

void SetLabelText(const std::string& text) {
  if (PropControls.LbProp) PropControls.LbProp->SetCaption(text);
}

void LayOutChest(int idx, int place, bool clickable) {
  plat::Image* chest = Chest(idx);
  if (!chest) return;
  const ChestLayoutRec& l = ChestLayout;
  const auto& at = l.ChestPos[static_cast<std::size_t>(place)];
  chest->Move(at[0], at[1], l.ChestSize[0], l.ChestSize[1]);
  chest->SetPicture(l.ChestPicture);
  chest->SetVisible(true);
  chest->SetEnabled(clickable);
  chest->ZOrder(0);
}

void Join(std::string& text, const std::string& line) {
  if (!text.empty()) text += kLineBreak;
  text += line;
}

void ShowLabel(double left, double top, double width, double height, plat::Color colour) {
  plat::Label* label = PropControls.LbProp;
  if (!label) return;
  label->SetAlignment(2);
  label->Move(left, top, width, height);
  label->SetForeColor(colour);
  label->SetVisible(true);
  label->ZOrder(0);
}

// A chest pick 0..4: a random number in [0, 1) times 4, rounded half to even.
int RandomChestPick() {
  const double r = g_randomHook ? g_randomHook() : std::uniform_real_distribution<double>(0.0, 1.0)(g_random);
  // Rounding gives the two end chests half the share of the others: 0 and 4 come up one time in
  // eight each, 1, 2 and 3 one time in four. For example, 0.125 becomes 0.5 and rounds to 0, while
  // 0.875 becomes 3.5 and rounds to 4.
  return static_cast<int>(plat::RoundHalfEven(r * 4));
}

// A seat takes part in the show when either of its chest texts is non-empty.
bool SeatHasChests(int seat) { return !ChestText(0, seat).empty() || !ChestText(1, seat).empty(); }

// Moves chest picture idx in five steps of about 37 ms. False when the show
// stopped during it.
bool GlideControl(double x0, double y0, double x1, double y1, int idx) {
  const long long serial = PropShowSerial;
  // Each position is computed from the start point, not from the last one. From 100 to 200 the
  // step is 20, giving 120, 140, 160, 180 and 200.
  const float dx = static_cast<float>((x1 - x0) / kGlideSteps);
  const float dy = static_cast<float>((y1 - y0) / kGlideSteps);
  for (int step = 1; step <= kGlideSteps; ++step) {
    // The picture is looked up again after every wait: a shutdown or a leave
    // during the wait unloads it.
    plat::Image* chest = PropShowSerial == serial ? Chest(idx) : nullptr;
    if (!chest) return false;
    chest->Move(x0 + step * dx, y0 + step * dy);
    WaitMs(kGlideStepMs);
  }
  // Covers the wait after the last move, which the loop's own test no longer sees.
  return PropShowSerial == serial && Chest(idx) != nullptr;
}

// One chest glide, to the centre (opening) or from it to a seat. False when
// the show stopped during it.
bool MoveBao(int idx, bool opening, int seat) {
  plat::Image* chest = Chest(idx);
  // A missing picture counts as success, so the show still reaches its end and closes the hand.
  // One that vanishes during the glide counts as a stop.
  if (!chest) return true;
  const ChestLayoutRec& l = ChestLayout;
  if (opening) {
    chest->SetEnabled(false);
    // Integer division finds the first chest of the group: 7 / 5 * 5 is 5, so 5, 6, 8 and 9 are
    // hidden and other groups are left alone.
    const int group = idx / kGroupSize * kGroupSize;
    for (int i = group; i < group + kGroupSize; ++i) {
      plat::Image* other = Chest(i);
      if (other && i != idx && other->Visible()) {
        other->SetVisible(false);
        other->SetEnabled(false);
      }
    }
    const double x1 = plat::RoundHalfEven(l.CenterPos[0] - l.ChestSize[0] / 2.0);
    const double y1 = plat::RoundHalfEven(l.CenterPos[1] - l.ChestSize[1] / 2.0);
    if (!GlideControl(plat::RoundHalfEven(chest->Left()), plat::RoundHalfEven(chest->Top()), x1, y1, idx)) return false;
    Chest(idx)->SetVisible(false);
    return true;
  }
  chest->Move(l.CenterPos[0] - l.OpenSize[0] / 2.0, l.CenterPos[1] - l.OpenSize[1] / 2.0, l.OpenSize[0], l.OpenSize[1]);
  chest->SetPicture(l.OpenPicture);
  chest->SetVisible(true);
  const auto& to = l.SeatPos[static_cast<std::size_t>(seat)];
  return GlideControl(chest->Left(), chest->Top(), to[0], to[1], idx);
}

// The result label in three steps: laid out for the names, the gold and the
// prop lines when the opening begins; the gold counted up at each tick of
// the opening; the final lines, which also go to the chat log and the system
// lines.
void LayOutResult() {
  int widest = 0;
  for (int i = 0; i <= 3; ++i) {
    ChestNames[i] = ChestText(0, i);
    widest = std::max(widest, GbkLength(ChestNames[i]));
  }
  int lines = 0;
  int longestPart = 0;
  double largestGold = 0;
  for (int i = 0; i <= 3; ++i) {
    if (ChestGold[i] > 0) {
      ChestStep[i] = static_cast<float>(ChestGold[i] / OpenAnimTicks);
      lines += 2;
      largestGold = std::max(largestGold, ChestGold[i]);
    }
    if (!ChestText(1, i).empty()) {
      for (const std::string& part : SplitAtBars(ChestText(1, i))) {
        lines += 1;
        longestPart = std::max(longestPart, GbkLength(part));
      }
    }
    ChestShown[i] = 0;
  }
  ChestNameWidth = widest;
  ChestGoldWidth = static_cast<int16_t>(plat::CharCount(plat::NumberText(largestGold)));
  const double height = lines > 2 ? 30.0 * lines : 50.0;
  const int sum = ChestGoldWidth + ChestNameWidth;
  const double width = (sum > longestPart ? sum + 4 : longestPart + 4) * kUnitWidth;
  SetLabelText("");
  ShowLabel(ChestLayout.TipPos[0] - width / 2, ChestLayout.TipPos[1], width, height, kYellow);
}

void ShowResultText(const std::string& text) {
  SetLabelText(text);
  if (PropControls.LbProp) PropControls.LbProp->ZOrder(0);
}

void CountGoldUp() {
  std::string text;
  for (int i = 0; i <= 3; ++i) {
    if (ChestGold[i] == 0) continue;
    const std::string amount = plat::NumberText(plat::RoundHalfEven(ChestShown[i]));
    Join(text, ChestNames[i] + PadRight(amount, ChestGoldWidth) + "金币");
    ChestShown[i] += ChestStep[i];
  }
  ShowResultText(text);
}

void ShowFinalResult() {
  std::string text;
  bool firstGold = true;
  for (int i = 0; i <= 3; ++i) {
    if (ChestGold[i] != 0) {
      const std::string line = ChestNames[i] + PadRight(plat::NumberText(ChestGold[i]), ChestGoldWidth);
      Join(text, line + "金币");
      AddToChatLog(firstGold ? line + "金币" : line);
      firstGold = false;
    }
    if (!ChestText(1, i).empty()) {
      for (const std::string& part : SplitAtBars(ChestText(1, i))) {
        Join(text, part);
        AddToChatLog(part);
      }
    }
  }
  // The whole result as one entry, shifted in as the plug-in's own lines are, but not cut.
  ShiftInSystemLine(text, FreeLine::kNoEntry);
  ChestStep.Fill(0.0f);
  ChestShown.Fill(0.0);
  ShowResultText(text);
}

// The end of the opening: final lines, the chests fly to their seats, then
// the hand's totals.
void FinishOpening() {
  const long long serial = PropShowSerial;
  ShowFinalResult();
  PropShowGif(false);
  if (PropShowSerial != serial) return;
  if (Prop_BaoChs[0] != -1) {
    if (!MoveBao(Prop_BaoChs[0], false, 0)) return;
  } else {
    for (int r = 1; r <= 3; ++r)
      if (Prop_BaoChs[r] != -1 && !MoveBao(Prop_BaoChs[r], false, r)) return;
  }
  const bool runs = PluginRuns();
  ClosePropHand();
  if (!runs || Prop_GameDllState <= 0) return;
  SleepSeconds(1);
  if (PropShowSerial == serial && PropControls.LbProp) PropControls.LbProp->SetVisible(false);
}

// Opens the picked chests: idx the own pick, or -1 for the other seats' picks.
void OpenBaoXiang(int idx) {
  const long long serial = PropShowSerial;
  if (idx != -1) {
    Prop_BaoChs[0] = idx;
    if (!MoveBao(idx, true, 0)) return;
  } else {
    for (int r = 1; r <= 3; ++r)
      if (Prop_BaoChs[r] != -1 && !MoveBao(Prop_BaoChs[r], true, 0)) return;
  }
  for (int r = 0; r <= 3; ++r) {
    if (plat::Image* chest = Chest(Prop_BaoChs[r])) {
      chest->SetVisible(false);
      chest->SetEnabled(false);
    }
  }
  if (Prop_GameDllState == 2) PropShowGif(true);
  if (PropShowSerial != serial) return;

  // A length below one tick counts as one: the count-up divides by it.
  OpenAnimTicks = std::max<int16_t>(ChestLayout.AnimTimer[1], 1);
  OpenAnimTick = 0;
  TipOn = 0;
  LayOutResult();
  plat::Timer* timer = PropControls.TimerProp;
  if (ChestLayout.AnimTimer[0] < 1 || !timer) {
    // A timer that would never tick: the show goes straight to its end.
    FinishOpening();
    return;
  }
  timer->SetInterval(ChestLayout.AnimTimer[0]);
  OpenAnimOn = -1;
  timer->SetEnabled(true);
}

}  // namespace

void SetPropRandomForTests(std::function<double()> next) { g_randomHook = std::move(next); }

// Without this call the generator keeps its default seed and repeats the same picks in every run.
void SeedPropRandom() {
  g_random.seed(static_cast<std::mt19937::result_type>(std::chrono::steady_clock::now().time_since_epoch().count()));
}

void PlayBaoXiang() {
  SetLabelText("");
  // -1 marks a seat without a pick; the opening and the final flight skip such seats.
  Prop_BaoChs.Fill(-1);
  int first = -1;
  for (int s = 0; s <= 3 && first < 0; ++s)
    if (SeatHasChests(s)) first = s;
  if (first < 0) {
    ClosePropHand();
    return;
  }

  std::string text;
  // When seat 0 has chests, only its five are shown, and the other seats' picks stay -1 even if
  // they have chests too.
  if (first == 0) {
    for (int j = 0; j < kGroupSize; ++j) LayOutChest(j, j, true);
    text = kChooseText;
  } else {
    // Group k takes the pictures 5k .. 5k + 4 at the places 5k .. 5k + 4 of
    // the plug-in's fifteen: each seat's chests stand apart.
    int k = 0;
    for (int r = 1; r <= 3; ++r) {
      if (!SeatHasChests(r)) continue;
      for (int j = 0; j < kGroupSize; ++j) LayOutChest(kGroupSize * k + j, kGroupSize * k + j, false);
      // The pick is stored as a picture index, not as 0 to 4. If seats 1 and 3 have chests, seat 3
      // is group 1, and its pick 2 is stored as 7.
      Prop_BaoChs[r] = kGroupSize * k + RandomChestPick();
      ++k;
    }
    text = kWaitOthersText;
  }

  // The first text has nine double-byte characters, so 18 units and a width of 252; the label then
  // starts 126 left of the tip position.
  const double w = GbkLength(text) * kUnitWidth;
  ShowLabel(ChestLayout.TipPos[0] - w / 2, ChestLayout.TipPos[1], w, 50, kRed);
  SetLabelText(text + kLineBreak + std::to_string(kChooseSeconds));
  TipOn = 0;
  ChestPhase = -1;
  ChestTicks = 0;
  ChestCountdown = kChooseSeconds;
}

void ChestCountdownStep() {
  if (!ChestPhase) return;
  ChestTicks = ChestTicks + 1;
  if (ChestTicks < kTicksPerSecond) return;
  ChestTicks = 0;
  ChestCountdown = ChestCountdown - 1;
  // The click has already started the opening, so the countdown only has to stop. This is noticed
  // at the next full second.
  if (ChestPicked) {
    ChestPhase = 0;
    return;
  }
  const std::string seconds = std::to_string(static_cast<int>(ChestCountdown));
  // The same test as the show's start: a seat with a name only still chooses.
  if (SeatHasChests(0)) {
    SetLabelText(std::string(kChooseText) + kLineBreak + seconds);
    if (ChestCountdown <= 0) {
      // Cleared before opening, because the glides handle events and a scheduler tick arriving
      // then would count on and open again.
      ChestPhase = 0;
      OpenBaoXiang(RandomChestPick());
    }
  } else {
    SetLabelText(std::string(kWaitText) + kLineBreak + seconds);
    // From 5 down to 2 takes three seconds, so the other seats' chests open earlier than an own
    // chest left unpicked.
    if (ChestCountdown <= kOthersOpenAt) {
      ChestPhase = 0;
      OpenBaoXiang(-1);
    }
  }
}

void ImgProp_Click(int index) {
  if (Prop_GameDllState == 2) {
    if (ChestPicked) return;
    // Set before the opening, whose waits could deliver a second click.
    ChestPicked = -1;
    OpenBaoXiang(index);
    return;
  }
  // Outside state 2 a click removes the extra pictures; picture 0 stays.
  if (plat::ControlArray<plat::Image>* chests = Chests())
    for (long long i = chests->UBound(); i >= 1; --i)
      if (chests->Exists(i)) chests->Unload(i);
}

void OpenAnimationTick() {
  OpenAnimTick = OpenAnimTick + 1;
  if (OpenAnimTick < OpenAnimTicks) {
    CountGoldUp();
    if (PropControls.TimerProp) PropControls.TimerProp->SetEnabled(true);
    return;
  }
  OpenAnimOn = 0;
  OpenAnimTick = 0;
  FinishOpening();
}

}  // namespace mj
