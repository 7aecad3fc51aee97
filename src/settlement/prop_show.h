// The treasure-chest show after a hand the plug-in took over: the choosing
// countdown, the picks, the glides, the opening with its gold count-up and the
// result lines; it ends by closing the hand (its totals).
#pragma once

#include <string>

#include "settlement/prop_plugin.h"

namespace mj {

// Seeds the chest picks of the other seats (at the plug-in's start).
void SeedPropRandom();

// Starts the show (or closes the hand at once when no seat has chests).
void PlayBaoXiang();
// The scheduler's chest-countdown step, every tick while ChestPhase is set.
void ChestCountdownStep();
// The player's pick.
void ImgProp_Click(int index);
// A TimerProp tick while the opening animation runs.
void OpenAnimationTick();

}  // namespace mj
