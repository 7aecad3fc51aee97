#include "watch/watch_boards.h"

namespace mj {

// Filled in by the record-board module (Score.ID/Tou and Hero.ID/Tou).
void ShowSeatOnRecordBoards(int, const std::string&, int) {}
// Filled in by the record-board module (Score.ID colours).
void MarkWinnerOnScoreBoard(int) {}

}  // namespace mj
