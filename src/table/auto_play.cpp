#include "table/auto_play.h"

namespace mj {

// Filled in by the auto-play module.
void AutoDiscardOnTimeout() {}

}  // namespace mj
