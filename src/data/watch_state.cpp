/*
 * Holds one flag, cleared to 0, that tells whether a table-state group has been laid out.
 */
#include "data/watch_state.h"

namespace mj {

plat::Int16 TableStateLoaded;

void ResetWatchState() { TableStateLoaded = 0; }

}  // namespace mj
