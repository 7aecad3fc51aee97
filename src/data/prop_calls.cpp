#include "data/prop_calls.h"

#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>

#include "data/player_info.h"
#include "data/prop_state.h"
#include "data/seat_record.h"
#include "settlement/prop_component.h"

namespace mj {

namespace {

// A plug-in that failed is not trusted again in this process.
void SwitchOff(const char* member, const char* why) {
  std::fprintf(stderr, "prop plug-in: %s failed (%s); props switched off\n", member, why);
  ExitPropPlugin(0);
  Prop_GameDllState = -1;
  PropReady = 0;
  PropPlugin.reset();
}

}  // namespace

bool Guarded(const char* member, const std::function<void(PropComponent&)>& call) {
  std::shared_ptr<PropComponent> plugin = PropPlugin;  // alive for the call
  if (!plugin) return false;
  try {
    call(*plugin);
    return true;
  } catch (const std::exception& e) {
    SwitchOff(member, e.what());
  } catch (...) {
    SwitchOff(member, "unknown exception");
  }
  return false;
}

bool WhileRunning(const char* member, const std::function<void(PropComponent&)>& call) {
  return PluginRuns() && Guarded(member, call);
}

void ExitPropPlugin(plat::Int16 n) {
  if (Prop_GameDllState <= 0) return;

  // Hold the object for the call: the plug-in may run handlers that drop it.
  // Its failure here changes nothing: it is being shut down anyway.
  if (std::shared_ptr<PropComponent> plugin = PropPlugin) {
    int16_t arg = n;
    try {
      plugin->InitExit(arg);
    } catch (...) {
      std::fprintf(stderr, "prop plug-in: InitExit failed\n");
    }
  }

  Prop_GameDllState = 0;
  PropReady = 0;

  if (PropControls.TimerProp) PropControls.TimerProp->SetEnabled(false);
  ChestPhase = 0;
  OpenAnimOn = 0;

  if (auto* pictures = PropControls.ImgProp) {
    for (long long i = pictures->UBound(); i >= 1; --i)
      if (pictures->Exists(i)) pictures->Unload(i);
    plat::Image& first = (*pictures)[0];
    first.SetVisible(false);
    first.SetEnabled(false);
  }

  if (auto* tip = PropControls.LbProp) {
    tip->SetCaption("");
    tip->SetVisible(false);
  }

  // A running show stops after its current wait; the hand it was closing is
  // closed by the next tick instead.
  ++PropShowSerial;
  if (PostHandMode == 1 && !PropTotalsShown) TotalsPending = -1;
}

bool PropSetUserinfo(int seat, int seatCode) {
  const PlayerInfoRec& p = PlayerInfo[seat];
  bool accepted = true;
  if (!Guarded("SetUserinfo", [&](PropComponent& c) {
        accepted =
            c.SetUserinfo(p.Nickname, SeatRecord[seat].name, static_cast<uint8_t>(seatCode), static_cast<int16_t>(seat),
                          p.Credit != 0, static_cast<uint8_t>(p.Sex), p.Tag, p.FaceCode);
      }))
    return true;  // switched off already
  return accepted;
}

void PropClearUser(int seat) {
  WhileRunning("ClearUser", [&](PropComponent& c) { c.ClearUser(static_cast<int16_t>(seat)); });
}

void PropRecState(int kind, bool flag, int seat) {
  // The seat-taken notice follows SetUserinfo and needs only the object.
  const bool objectOnly = kind == 2 && flag;
  if (!objectOnly && !PluginRuns()) return;
  int16_t s = static_cast<int16_t>(seat);
  Guarded("rec_state", [&](PropComponent& c) { c.rec_state(static_cast<int16_t>(kind), flag, s); });
}

void PropAinit() {
  WhileRunning("Ainit", [](PropComponent& c) { c.Ainit("devizi.xml"); });
}

void PropRecMsg(const MessageFrame& frame) {
  PropFrameBytes bytes;
  for (int i = 0; i < kFrameSize; ++i) bytes[static_cast<std::size_t>(i)] = frame[i];
  WhileRunning("Rec_MSG", [&](PropComponent& c) { c.Rec_MSG(bytes); });
}

void PropInitShowNext(bool newHand) {
  WhileRunning("InitShowNext", [&](PropComponent& c) { c.InitShowNext(newHand); });
}

void PropShowGif(bool on) {
  WhileRunning("ShowGif", [&](PropComponent& c) { c.ShowGif(1, on); });
}

void PropSetKeyDown(int keyCode) {
  WhileRunning("SetKeyDown", [&](PropComponent& c) { c.SetKeyDown(static_cast<int16_t>(keyCode)); });
}

void PropSetBankState(int state) {
  WhileRunning("setbankstate", [&](PropComponent& c) { c.setbankstate(static_cast<int16_t>(state)); });
}

void PropFixBuffPos() {
  WhileRunning("FixBuffPos", [](PropComponent& c) { c.FixBuffPos(); });
}

void PropUpdataMyProp() {
  WhileRunning("UpdataMyProp", [](PropComponent& c) { c.UpdataMyProp(false); });
}

}  // namespace mj
