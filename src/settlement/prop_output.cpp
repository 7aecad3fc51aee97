#include "settlement/prop_output.h"

#include <cmath>
#include <functional>
#include <optional>

#include "data/prop_calls.h"
#include "data/prop_state.h"
#include "data/scheduler_channels.h"
#include "data/send_queue.h"
#include "platform/event_loop.h"
#include "platform/text.h"
#include "settlement/hand_totals.h"
#include "settlement/prop_loader.h"
#include "settlement/prop_plugin.h"
#include "settlement/prop_plugin_for_tests.h"
#include "settlement/prop_show.h"
#include "window/player_card.h"
#include "window/table_input.h"

namespace mj {

namespace {

// How long a hand waits for the plug-in's score information once announced.
constexpr long long kScoreWaitMs = 10000;

std::function<void()> g_totalsHook;
bool g_pumping = false;

// Every text the plug-in hands over is cut to kPropTextMaxBytes at the start
// of a UTF-8 character, so that no output costs the table more than a few
// thousand characters of work (wrapping, decoding, the lists it fills).
void BoundPropText(std::string& text) {
  if (text.size() <= kPropTextMaxBytes) return;
  std::size_t cut = kPropTextMaxBytes;
  // Back to the lead byte of a character the cut would split (at most three
  // continuation bytes; anything longer is no character to keep whole).
  for (int k = 0; k < 3 && (static_cast<uint8_t>(text[cut]) & 0xC0) == 0x80; ++k) --cut;
  text.resize(cut);
}

void ShowTotals() {
  if (g_totalsHook)
    g_totalsHook();
  else if (PropDrawnHand)
    ShowDrawHandTotals();
  else
    ShowHandTotals();
}

// A number the plug-in put into its text: the leading number rounded, or
// nothing when it does not fit a 16-bit integer.
std::optional<int> OutputNumber(const std::string& text) {
  const double v = plat::RoundHalfEven(plat::LeadingNumber(text));
  if (!std::isfinite(v) || v < -32768 || v > 32767) return std::nullopt;
  return static_cast<int>(v);
}

void CarryOut(PropOutputRec& out) {
  switch (out.PropOutputKind) {
    case 0:
      if (!out.PropText.empty()) {
        const std::string text = out.PropText;
        out.PropText.clear();
        AddPropMessage(text);
      }
      break;
    case 1:
      if (!out.PropText.empty() && out.PropLabelGeom.size() == 4) {
        const std::string text = out.PropText;
        const std::vector<int32_t> geometry = out.PropLabelGeom;
        const std::array<int32_t, 5> params = out.PropParams;
        out.PropText.clear();
        out.PropLabelGeom.clear();
        out.PropParams.fill(0);
        ShowPropTip(text, geometry, params);
      }
      break;
    case 2:
      if (out.PropFrame.size() == static_cast<std::size_t>(kFrameSize)) {
        MessageFrame frame;
        for (int b = 0; b < kFrameSize; ++b) frame[b] = out.PropFrame[static_cast<std::size_t>(b)];
        SendRawMessage(frame);
      }
      break;
    case 3:
      if (auto v = OutputNumber(out.PropText); v && *v >= 1 && *v <= 3) Tou_Click(*v);
      break;
    case 4:
      if (auto v = OutputNumber(out.PropText); v && *v >= 0 && *v <= 255) Pic1_KeyDown(*v, 0);
      break;
    case 5:
      if (auto v = OutputNumber(out.PropText); v && *v >= 0 && *v <= 3) Tou_MouseMove(*v, 0, 0, 0, 0);
      break;
    default: break;
  }
}

// False when the plug-in stopped meanwhile (the tick ends there).
bool RunOutputPump() {
  // A handler run for an output (a click, a key) may wait and let a tick run
  // inside it; that tick must not fetch the next output under this one.
  if (g_pumping || !PluginRuns()) return true;
  struct Pumping {
    Pumping() { g_pumping = true; }
    ~Pumping() { g_pumping = false; }
  } pumping;

  int16_t waiting = 0;
  if (!WhileRunning("CheckSendBuff", [&](PropComponent& c) { waiting = c.CheckSendBuff(); })) return PluginRuns();
  for (int i = 0; i < waiting; ++i) {
    PropOutput.PropOutputKind = -1;
    if (!PluginRuns()) return false;
    PropPicture picture;
    int16_t kind = -1;
    PropOutputRec& out = PropOutput;
    std::vector<int32_t> geometry = out.PropLabelGeom;
    std::array<int32_t, 5> params = out.PropParams;
    std::string text = out.PropText;
    std::vector<uint8_t> frame = out.PropFrame;
    if (!Guarded("GetSendBuff", [&](PropComponent& c) { c.GetSendBuff(picture, text, frame, kind, geometry, params); }))
      return false;
    BoundPropText(text);
    out.PropPicture = DecodePropPicture(picture, "PROP/output");
    out.PropText = text;
    out.PropFrame = frame;
    out.PropOutputKind = kind;
    out.PropLabelGeom = geometry;
    out.PropParams = params;
    CarryOut(out);
  }
  return true;
}

// False when the tick must end here.
bool RunPendingTotals() {
  if (!TotalsPending) return true;
  if (PostHandMode != 1) {
    TotalsPending = 0;
    return true;
  }
  if (!PluginRuns()) {
    ClosePropHand();
    return false;
  }
  if (!ScoreInfoReady) {
    // No announcement before the settlement's end: the hand closes without it.
    ClosePropHand();
    return true;
  }
  if (PropScoreWaitSince < 0) PropScoreWaitSince = plat::NowMs();
  std::array<std::string, 4> lines;
  std::array<double, 4> gold{};
  std::array<std::array<std::string, 4>, 2> texts;
  for (int i = 0; i <= 3; ++i) {
    lines[static_cast<std::size_t>(i)] = PropScoreLines[i];
    gold[static_cast<std::size_t>(i)] = ChestGold[i];
    for (int k = 0; k <= 1; ++k) texts[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)] = ChestText(k, i);
  }
  int16_t answer = 0;
  if (!Guarded("GetScoreInfo", [&](PropComponent& c) { answer = c.GetScoreInfo(lines, gold, texts); })) {
    ClosePropHand();
    return false;
  }
  for (std::string& line : lines) BoundPropText(line);
  for (auto& seatTexts : texts)
    for (std::string& text : seatTexts) BoundPropText(text);
  for (int i = 0; i <= 3; ++i) {
    PropScoreLines[i] = lines[static_cast<std::size_t>(i)];
    ChestGold[i] = gold[static_cast<std::size_t>(i)];
    for (int k = 0; k <= 1; ++k) ChestText(k, i) = texts[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)];
  }
  if (answer != 1) {
    if (plat::NowMs() - PropScoreWaitSince >= kScoreWaitMs) ClosePropHand();
    return true;
  }
  ScoreInfoReady = 0;
  TotalsPending = 0;
  ChestPicked = 0;
  PropScoreWaitSince = -1;
  if (Prop_GameDllState == 2)
    PlayBaoXiang();
  else
    ClosePropHand();
  return true;
}

}  // namespace

void SetPropTotalsHookForTests(std::function<void()> hook) { g_totalsHook = std::move(hook); }

void PropTakeOverHandEnd() {
  TotalsPending = -1;
  PostHandMode = 1;
  PropTotalsShown = 0;
  PropScoreWaitSince = -1;
  ChestGold.Fill(0.0);
  PropScoreLines.Fill("");
  ChestText.Fill("");
  WhileRunning("InitShowEnd", [](PropComponent& c) { c.InitShowEnd(); });
}

bool PropOwnsHandEnd() { return PostHandMode == 1 && !PropTotalsShown; }

void ClosePropHand() {
  TotalsPending = 0;
  ScoreInfoReady = 0;
  PropScoreWaitSince = -1;
  ChestPhase = 0;
  OpenAnimOn = 0;
  if (PropTotalsShown) return;
  // Marked first: the totals may shut the plug-in down, which must not ask
  // for them again.
  PropTotalsShown = -1;
  ShowTotals();
  PropInitShowNext(false);
}

void PropTableLeft() {
  ++PropShowSerial;
  TotalsPending = 0;
  ScoreInfoReady = 0;
  PostHandMode = 0;
  PropScoreWaitSince = -1;
  ChestPhase = 0;
  OpenAnimOn = 0;
}

bool RunPropSchedulerSteps() {
  if (PropReady && !RunOutputPump()) return false;
  // Not only while the plug-in is ready: a plug-in that stopped after taking
  // the hand's end over still leaves the hand to be closed here.
  if (!RunPendingTotals()) return false;
  if (PropReady) ChestCountdownStep();
  return true;
}

}  // namespace mj
