#include "settlement/prop_plugin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <functional>
#include <optional>

#include "data/player_info.h"
#include "data/prop_calls.h"
#include "data/scheduler_channels.h"
#include "data/scheduler_state.h"
#include "data/seat_record.h"
#include "data/send_queue.h"
#include "data/startup_state.h"
#include "platform/event_loop.h"
#include "platform/picture.h"
#include "platform/process.h"
#include "platform/shared_library.h"
#include "platform/text.h"
#include "settlement/hand_totals.h"
#include "settlement/prop_plugin_for_tests.h"
#include "settlement/prop_show.h"
#include "table/general_helpers.h"
#include "table/picture_resources.h"
#include "window/main_form.h"
#include "window/player_card.h"
#include "window/system_lines.h"
#include "window/table_input.h"
#include "window/talk_form.h"

namespace mj {

namespace {

constexpr const char* kComponentFile = "Korvex.so";
constexpr const char* kCompanionFiles[] = {"DIZEDA.so", "Ormwick.so"};
constexpr int kLastChest = 14;
constexpr int kBankPicture = 450;
constexpr int kBankHoverPicture = 451;
// How long a hand waits for the plug-in's score information once announced.
constexpr long long kScoreWaitMs = 10000;

std::function<void()> g_totalsHook;
bool g_pumping = false;

plat::PictureRef DecodePropPicture(const PropPicture& p, const char* source) {
  if (p.png.empty()) return nullptr;
  return plat::DecodePicture(p.png, source);
}

void ShowTotals() {
  if (g_totalsHook)
    g_totalsHook();
  else if (PropDrawnHand)
    ShowDrawHandTotals();
  else
    ShowHandTotals();
}

void LoadChestPictures() {
  plat::ControlArray<plat::Image>* pictures = PropControls.ImgProp;
  if (!pictures) return;
  (*pictures)[0].SetVisible(false);
  (*pictures)[0].SetEnabled(false);
  for (int i = 1; i <= kLastChest; ++i) {
    plat::Image& chest = pictures->Exists(i) ? (*pictures)[i] : pictures->Load(i);
    chest.SetVisible(false);
    chest.SetEnabled(false);
  }
}

bool StartComponent() {
  // The state stays -1 while the start runs: nothing calls the plug-in meanwhile.
  Prop_GameDllState = -1;
  std::string account = Account;
  std::string password = Password;
  int16_t screenMode = ScaleY == 1.0 ? 1 : 2;
  int16_t startArg = PropInitArg;
  bool accepted = false;
  if (!Guarded("Initdll", [&](PropComponent& c) {
        accepted = c.Initdll(account, password, "DLL", 0, "devizi", screenMode, startArg);
      }))
    return false;
  if (!accepted) {
    PropReady = 0;
    Prop_GameDllState = 0;
    PropPlugin.reset();
    return false;
  }

  std::array<PropPoint, 15> chests{};
  PropPoint center{}, tip{}, chestSize{}, openSize{};
  std::array<PropPoint, 4> seats{};
  std::array<int16_t, 2> anim{};
  PropPicture chestPicture, openPicture;
  bool withChests = false;
  if (!Guarded("GetBaoInfo", [&](PropComponent& c) {
        withChests = c.GetBaoInfo(chests, center, seats, tip, anim, chestPicture, chestSize, openPicture, openSize);
      }))
    return false;
  ChestLayout.ChestPos = chests;
  ChestLayout.CenterPos = center;
  ChestLayout.SeatPos = seats;
  ChestLayout.TipPos = tip;
  ChestLayout.AnimTimer = anim;
  ChestLayout.ChestPicture = DecodePropPicture(chestPicture, "PROP/chest");
  ChestLayout.ChestSize = chestSize;
  ChestLayout.OpenPicture = DecodePropPicture(openPicture, "PROP/open");
  ChestLayout.OpenSize = openSize;
  Prop_GameDllState = withChests ? 2 : 1;

  LoadChestPictures();
  PropReady = -1;
  return true;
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

std::string PropPluginFolder() {
  const std::string app = plat::AppPath();
  if (app.empty() || app[0] != '/') return {};
  return app + "/plugin/tools";
}

std::shared_ptr<PropComponent> LoadPropComponent() {
  const std::string folder = PropPluginFolder();
  if (folder.empty()) return nullptr;
  const std::string path = folder + "/" + kComponentFile;
  if (!plat::IsRegularFile(path)) return nullptr;
  for (const char* companion : kCompanionFiles) {
    if (!plat::IsRegularFile(folder + "/" + companion)) {
      std::fprintf(stderr, "prop plug-in: %s/%s is missing\n", folder.c_str(), companion);
      return nullptr;
    }
  }
  std::string error;
  void* entry = plat::LoadLibrarySymbol(path, kPropEntryName, error);
  if (!entry) {
    std::fprintf(stderr, "prop plug-in: %s\n", error.c_str());
    return nullptr;
  }
  std::shared_ptr<PropComponent> component;
  try {
    component.reset(reinterpret_cast<CreatePropComponentFn>(entry)());
    if (component && component->InterfaceVersion() != kPropInterfaceVersion) {
      std::fprintf(stderr, "prop plug-in: interface version %d, this program speaks %d\n",
                   static_cast<int>(component->InterfaceVersion()), static_cast<int>(kPropInterfaceVersion));
      component.reset();
    }
  } catch (...) {
    std::fprintf(stderr, "prop plug-in: its creation failed\n");
    component.reset();
  }
  return component;
}

bool InitGameDll() {
  if (MainForm) {
    MainForm->Bank.SetVisible(true);
    MainForm->Bank.ZOrder(0);
    MainForm->SetKeyPreview(true);
  }
  SeedPropRandom();

  if (!PropPlugin) {
    if (!ServerLinkUp) {
      Prop_GameDllState = -1;
      return false;
    }
    PropPlugin = LoadPropComponent();
  }
  if (!PropPlugin || !ServerLinkUp) {
    Prop_GameDllState = -1;
    return false;
  }
  return StartComponent();
}

void ResetPropShow() {
  if (PropShowReset) return;
  PropShowReset = -1;
  if (auto* pictures = PropControls.ImgProp) {
    for (long long i = 0; i <= pictures->UBound(); ++i) {
      if (!pictures->Exists(i)) continue;
      plat::Image& chest = (*pictures)[i];
      if (chest.Visible() || chest.Enabled()) {
        chest.SetVisible(false);
        chest.SetEnabled(false);
      }
    }
  }
  if (auto* tip = PropControls.LbProp; tip && tip->Visible()) {
    tip->SetCaption("");
    tip->SetVisible(false);
  }
  PropInitShowNext(true);
  PropScoreLines.Fill("");
  ChestGold.Fill(0.0);
  PropTotalsShown = 0;
}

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

void AddPropMessage(const std::string& text) {
  AddToChatLog(text);
  ShiftInSystemLine(plat::Left(text, kSystemLineChars), FreeLine::kNoEntry);
}

void ShowPropTip(const std::string& text, const std::vector<int32_t>& geometry, const std::array<int32_t, 5>& params) {
  plat::Label* tip = PropControls.LbProp;
  if (!tip || geometry.size() != 4) return;
  tip->SetVisible(false);
  tip->Move(geometry[2], geometry[3], geometry[0], geometry[1]);
  plat::Font font = tip->Font();
  if (params[2] > 0) font.points = params[2];
  tip->SetFont(font);
  tip->SetForeColor(plat::ColorOfValue(static_cast<uint32_t>(params[3])));
  tip->SetAlignment(params[4] >= 0 && params[4] <= 2 ? params[4] : 0);
  tip->SetCaption(text);
  tip->SetVisible(true);
  tip->ZOrder(0);
  if (params[0] > 0 && params[1] > 0 && PropControls.TimerProp) {
    PropControls.TimerProp->SetInterval(params[0]);
    TipTicks = static_cast<int16_t>(std::min<int32_t>(params[1], 32767));
    TipTick = 0;
    TipOn = -1;
    PropControls.TimerProp->SetEnabled(true);
  }
}

void TimerProp_Timer() {
  plat::Timer* timer = PropControls.TimerProp;
  if (!timer) return;
  timer->SetEnabled(false);
  if (OpenAnimOn) {
    OpenAnimationTick();
    return;
  }
  if (TipOn) {
    TipTick = TipTick + 1;
    if (TipTick >= TipTicks) {
      if (PropControls.LbProp) {
        PropControls.LbProp->SetCaption("");
        PropControls.LbProp->SetVisible(false);
      }
      TipTick = 0;
      TipOn = 0;
      return;
    }
  }
  timer->SetEnabled(true);
}

void Bank_Click() { PropSetBankState(0); }

void Bank_MouseMove() {
  if (BankHover || !MainForm) return;
  LoadGifResource(MainForm->Bank, kBankHoverPicture);
  BankHover = -1;
}

void BankHoverOff() {
  if (!BankHover || !MainForm) return;
  LoadGifResource(MainForm->Bank, kBankPicture);
  BankHover = 0;
}

void WirePropControls(TableWindow& form) {
  PropControls = {&form.ImgProp, &form.LbProp, &form.TimerProp};
  form.TimerProp.OnTimer = [] { TimerProp_Timer(); };
  form.ImgProp[0].Click = [](int index) { ImgProp_Click(index); };
  form.Bank.Click = [](int) { Bank_Click(); };
  form.Bank.MouseMove = [](int, const plat::MouseArgs&) { Bank_MouseMove(); };
}

}  // namespace mj
