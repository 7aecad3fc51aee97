/*
 * Stores the dealer, dice and flags that outlive the hand's opening frames, with a reset to zeros
 * and an empty caption.
 */
#include "data/hand_start_state.h"

namespace mj {

plat::Byte WatchDealerSeat;
plat::FixedArray<plat::Int16, 0, 1> WatchDice;
plat::Int16 DiceDoubling;
plat::Int16 PropReinitDue;
std::string WealthCaption;

void ResetHandStartState() {
  WatchDealerSeat = 0;
  WatchDice.Fill(0);
  DiceDoubling = 0;
  PropReinitDue = 0;
  WealthCaption.clear();
}

}  // namespace mj
