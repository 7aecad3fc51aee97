/*
 * Stores login results and running totals, and restores their start values.
 */
#include "data/login_state.h"

namespace mj {

std::string BannerUrl;
plat::Int16 BannerFailed;
std::string WelcomeSiteAddress = "www.velmora.example";
plat::Int16 ShuffleArmed;
plat::FixedArray<double, 0, 3> RunningTotal;

void ResetLoginState() {
  BannerUrl.clear();
  BannerFailed = 0;
  // Repeats the initial value above; change both together, or a reset brings back the old address.
  WelcomeSiteAddress = "www.velmora.example";
  ShuffleArmed = 0;
  for (int i = 0; i <= 3; ++i) RunningTotal[i] = 0;
}

}  // namespace mj
