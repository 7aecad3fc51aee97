#include "settlement/record_boards.h"

namespace mj {

// Filled in by the record-board module.
void ShowHero() {}
// Filled in by the record-board module.
void ShowScoreBoard() {}
// Filled in by the record-board module.
void ClearRecordBoards() {}
// Filled in by the record-board module.
void ToggleHandRecordBoard() {}
// Filled in by the record-board module.
void ToggleGameRecordBoard() {}
// Filled in by the record-board module.
void HideRecordBoards() {}

}  // namespace mj
