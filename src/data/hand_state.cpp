/*
 * Stores the table's mode and hand flags; zero is the off state the reset restores.
 */
#include "data/hand_state.h"

namespace mj {

plat::Int16 WatchMode;
plat::Int16 InGame;
plat::Int16 NextHandPrepared;
plat::Int16 HandStarted;

void ResetHandState() {
  WatchMode = 0;
  InGame = 0;
  NextHandPrepared = 0;
  HandStarted = 0;
}

}  // namespace mj
