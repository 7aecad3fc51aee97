// What the login result brings besides the scheduler's settings, and the
// table flags that it and leaving the table put back.
#pragma once

#include <string>

#include "platform/fixed_array.h"
#include "platform/numbers.h"

namespace mj {

// The banner address of the last accepted login (bytes 16 on of its frame).
extern std::string BannerUrl;
// -1 once the banner page failed to load; never cleared afterwards.
extern plat::Int16 BannerFailed;
// The web site named in the welcome line after the login; a setting.
extern std::string WelcomeSiteAddress;

// -1 while no seat shuffle has started since the login, the game's start or
// the last player-left frame.
extern plat::Int16 ShuffleArmed;
// The running total of each relative seat at this table.
extern plat::FixedArray<double, 0, 3> RunningTotal;

void ResetLoginState();

}  // namespace mj
