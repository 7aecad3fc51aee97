// The treasure-chest show after a hand the plug-in took over: the choosing
// countdown, the picks, the glides, the opening with its gold count-up and the
// result lines; it ends by closing the hand (its totals).
#pragma once

#include <string>

#include "settlement/prop_plugin.h"

namespace mj {

// A seat takes part in the show when either of its chest texts is non-empty.
bool SeatHasChests(int seat);
// A chest pick 0..4: a random number in [0, 1) times 4, rounded half to even.
int RandomChestPick();
void SeedPropRandom();

// Starts the show (or closes the hand at once when no seat has chests).
void PlayBaoXiang();
// The scheduler's chest-countdown step, every tick while ChestPhase is set.
void ChestCountdownStep();
// The player's pick.
void ImgProp_Click(int index);
// Opens the picked chests: idx the own pick, or -1 for the other seats' picks.
void OpenBaoXiang(int idx);
// One chest glide, to the centre (opening) or from it to a seat. False when
// the show stopped during it.
bool MoveBao(int idx, bool opening, int seat);
// Moves chest picture idx in five steps of about 37 ms. False when the show
// stopped during it.
bool GlideControl(double x0, double y0, double x1, double y1, int idx);
// Waits n milliseconds of the steady clock with window events handled.
void WaitMs(int n);
// The result label: -1 lays it out, 0 .. ticks-1 count the gold up, ticks and
// above show the final lines.
void ShowBaoResult(int step);
// A TimerProp tick while the opening animation runs.
void OpenAnimationTick();

}  // namespace mj
