#include "settlement/record_boards.h"

namespace mj {

// Filled in by the record-board module.
void ShowHero() {}
// Filled in by the record-board module.
void ShowScoreBoard() {}
// Filled in by the record-board module.
void ClearRecordBoards() {}

}  // namespace mj
