// The two record boards of the table: the game record board Hero (hand numbers
// and each seat's scores and running total) and the hand record board Score.
#pragma once

namespace mj {

// Shows the game record board (not modal).
void ShowHero();
// Centres the hand record board Score over the table window and shows it in front.
void ShowScoreBoard();
// Empties both boards' faces, names, totals and lists and hides them.
void ClearRecordBoards();

}  // namespace mj
