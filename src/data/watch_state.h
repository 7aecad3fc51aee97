// The one flag of the table-state message that the spectator's table reads.
#pragma once

#include "platform/numbers.h"

namespace mj {

// -1 once a whole table-state group has been laid out (the discard previews
// and the announcements wait for it). Placeholder: the table-state message's
// module owns this flag (data/table_state.h) and sets it; until it does,
// nothing here sets it and it stays 0.
extern plat::Int16 TableStateLoaded;

void ResetWatchState();

}  // namespace mj
