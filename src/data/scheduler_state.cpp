/*
 * Holds the enable flags and tick counters of the send and receive channels and can switch both
 * channels off at tick zero.
 */
#include "data/scheduler_state.h"

namespace mj {

plat::Int16 SendOn;
plat::Int16 SendTicks;
plat::Int16 ReceiveOn;
plat::Int16 ReceiveTicks;

void ResetSchedulerState() {
  SendOn = 0;
  SendTicks = 0;
  ReceiveOn = 0;
  ReceiveTicks = 0;
}

}  // namespace mj
