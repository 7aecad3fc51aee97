// What the parts of the prop plug-in host share: the plug-in's state, the
// component object, the end-of-hand flags and data that the plug-in takes
// over, the chest-show switches, and the table window's prop controls.
// The plug-in is optional; it runs exactly while Prop_GameDllState is above 0,
// and every call of one of its members is guarded by that test.
#pragma once

#include <memory>
#include <string>

#include "platform/controls.h"
#include "platform/fixed_array.h"
#include "platform/numbers.h"
#include "platform/timer.h"

namespace mj {

class PropComponent;  // settlement/prop_plugin.h

// -1 off for the rest of the process (nothing sets it back to 0);
//  0 not started, or shut down (may start again);
//  1 running without treasure chests; 2 running with treasure chests.
extern plat::Int16 Prop_GameDllState;
// Whether the plug-in runs now: the guard of every call of one of its members.
inline bool PluginRuns() { return Prop_GameDllState > 0; }
// The props switch and the plug-in's start argument (command-line fields 14
// and 15); 1 in Prop_swicth means props on.
extern plat::Int16 Prop_swicth;
extern plat::Int16 PropInitArg;

// The component instance: made by the first start attempt that finds the
// component, kept through a shutdown so that a later start reuses it.
extern std::shared_ptr<PropComponent> PropPlugin;
// -1 after a successful start, 0 after a shutdown or a refused start; the
// scheduler's plug-in steps run only while it is set.
extern plat::Int16 PropReady;

// End of a hand.
extern plat::Int16 TotalsPending;      // a hand's settlement waits to be totalled
extern plat::Int16 ScoreInfoReady;     // the plug-in announced its score information
extern plat::Int16 PostHandMode;       // 1 the plug-in owns the hand's end, 2 after the totals,
                                       // 0 when the plug-in was shut down with them
extern plat::Int16 PropExitAfterHand;  // -1: shut the plug-in down after this hand's totals
extern plat::Int16 PropShowReset;      // the per-hand reset of the prop show has run

// What the plug-in delivers at the end of a hand, by relative seat.
extern plat::FixedArray<std::string, 0, 3> PropScoreLines;  // "|"-separated settlement lines
extern plat::FixedArray<double, 0, 3> ChestGold;
// (0, i) seat i's display name, (1, i) its "|"-separated chest reward lines.
extern plat::FixedArray2<std::string, 0, 1, 0, 3> ChestText;

// The chest show: the choosing countdown runs; the opening animation runs.
extern plat::Int16 ChestPhase;
extern plat::Int16 OpenAnimOn;

// The table window's controls of the prop show: the chest pictures ImgProp
// (element 0 from the design, 1 to 14 loaded when the plug-in starts), the tip
// and result label LbProp and the timer TimerProp. The table window sets them
// when it is laid out; until then there is nothing of the show to clear.
struct PropShowControls {
  plat::ControlArray<plat::Image>* ImgProp = nullptr;
  plat::Label* LbProp = nullptr;
  plat::Timer* TimerProp = nullptr;
};
extern PropShowControls PropControls;

// Everything back to its start value (state 0, no component, no controls).
void ResetPropState();

}  // namespace mj
