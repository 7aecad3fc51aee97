// What the parts of the prop plug-in host share: the plug-in's state, the
// component object, the end-of-hand flags and data that the plug-in takes
// over, the chest-show switches, and the table window's prop controls.
// The plug-in is optional; it runs exactly while Prop_GameDllState is above 0,
// and every call of one of its members is guarded by that test.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/fixed_array.h"
#include "platform/numbers.h"
#include "platform/picture.h"
#include "platform/timer.h"

namespace mj {

class PropComponent;  // settlement/prop_component.h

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

// The chest layout the plug-in gives at its start: the fifteen chest places
// (left, top), the point where a picked chest opens, the point each seat's
// chest flies to, the tip label's centre x and top, the opening animation's
// interval (ms) and length (ticks), and the closed and opened chest pictures
// with their sizes (width, height).
struct ChestLayoutRec {
  std::array<std::array<int32_t, 2>, 15> ChestPos{};
  std::array<int32_t, 2> CenterPos{};
  std::array<std::array<int32_t, 2>, 4> SeatPos{};
  std::array<int32_t, 2> TipPos{};
  std::array<int16_t, 2> AnimTimer{};
  plat::PictureRef ChestPicture;
  std::array<int32_t, 2> ChestSize{};
  plat::PictureRef OpenPicture;
  std::array<int32_t, 2> OpenSize{};
};
extern ChestLayoutRec ChestLayout;

// The last output fetched from the plug-in (overwritten by each fetch).
struct PropOutputRec {
  plat::PictureRef PropPicture;  // kept, never shown
  std::string PropText;
  std::vector<uint8_t> PropFrame;
  plat::Int16 PropOutputKind = -1;
  std::vector<int32_t> PropLabelGeom;   // width, height, left, top
  std::array<int32_t, 5> PropParams{};  // interval ms, ticks, font size, colour, alignment
};
extern PropOutputRec PropOutput;

// The tip label hides itself after TipTicks ticks of TimerProp while TipOn.
extern plat::Int16 TipOn;
extern plat::Int16 TipTicks;
extern plat::Int16 TipTick;

// The chest show's own state: each seat's picked chest picture (-1 none), the
// opening animation's ticks, and the result label's figures kept between its
// steps (names, count-up steps and amounts shown, widest name in GBK units,
// width of the largest gold in characters).
extern plat::FixedArray<plat::Int16, 0, 3> Prop_BaoChs;
extern plat::Int16 OpenAnimTick;
extern plat::Int16 OpenAnimTicks;
extern plat::FixedArray<std::string, 0, 3> ChestNames;
extern plat::FixedArray<float, 0, 3> ChestStep;
extern plat::FixedArray<double, 0, 3> ChestShown;
extern plat::Int16 ChestNameWidth;
extern plat::Int16 ChestGoldWidth;

// Closing a hand the plug-in took over: set when its totals have been shown
// (they are shown once per hand, whatever ends the show); the time the wait
// for the plug-in's score information began (-1: not yet); and a counter that
// moves whenever a running show must stop (a shutdown, the table left), which
// the show compares after each of its waits.
extern plat::Int16 PropTotalsShown;
extern long long PropScoreWaitSince;
extern long long PropShowSerial;

// The prop-store button shows its hover picture (its pictures: normal, hover).
extern plat::Int16 BankHover;
inline constexpr int kBankPicture = 450;
inline constexpr int kBankHoverPicture = 451;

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
