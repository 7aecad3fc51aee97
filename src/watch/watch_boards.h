// What the spectator's table writes on the two record boards: each seat's name
// and face, and the colours of the hand's first winner.
#pragma once

#include <string>

namespace mj {

// Relative seat s's nickname and face (a picture resource id) on the hand
// record board and the game record board, which are loaded, still hidden.
void ShowSeatOnRecordBoards(int s, const std::string& nickname, int faceId);
// The hand record board's four names in green, then the winner's in red.
void MarkWinnerOnScoreBoard(int winner);

}  // namespace mj
