// The two record boards of the table: the hand record board Score (each seat's
// settlement breakdown and totals of the last settled hand under its face and
// name) and the game record board Hero (one row per settled hand with each
// seat's final score, the running totals, and a way back to any earlier hand).
// Both are created hidden on first use and afterwards only hidden and shown.
#pragma once

#include <string>
#include <vector>

#include "platform/controls.h"

namespace mj {

class ScoreForm : public plat::Form {
 public:
  ScoreForm();

  plat::ControlArray<plat::Image> Tou;      // (0..3) faces by relative seat
  plat::ControlArray<plat::Label> ID;       // (0..3) names
  plat::ControlArray<plat::ListBox> State;  // (0..3) breakdown and totals, (4..7) final-score lines
  plat::ControlArray<plat::Image> Image1;   // (0..1) close spots

  // Translucent, centred on the table window.
  void Form_Load();
  void Image1_Click(int Index);
};

class HeroForm : public plat::Form {
 public:
  HeroForm();

  plat::Label& Label1;
  plat::ControlArray<plat::Image> Tou;      // (0..3)
  plat::ControlArray<plat::Label> ID;       // (0..3) nicknames
  plat::ListBox& Num;                       // one line per settled hand: its number
  plat::ControlArray<plat::ListBox> Grade;  // (0..3) one line per settled hand: the seat's final score
  plat::Label& Label2;
  plat::ControlArray<plat::Label> sumScore;  // (0..3) running totals
  plat::ControlArray<plat::Image> Image1;    // (0..1) close spots

  // Translucent, centred on the table window, each score list at its last row.
  void Form_Load();
  void Image1_Click(int Index);
  // A press on the background, a name, the hint or a face drags the window.
  void StartDrag();
  // One row stays selected across the five lists.
  void Grade_MouseDown(int Index);
  void Num_MouseDown();
  // Reopens the row's hand from the hand history.
  void Grade_DblClick(int Index);
  void Num_DblClick();
  // The hand number a row reopens: the number stored with the row, not its
  // position (rows are added only for settled hands); 0 for no row.
  int RowHand(int row) const;
  // Adds a row for a settled hand.
  void AddRow(int hand, const std::string& numText);
  void ClearRows();

 private:
  std::vector<int> rowHands_;
};

// The boards, created (loaded, still hidden) on first use.
ScoreForm& Score();
HeroForm& Hero();
ScoreForm* ScoreIfLoaded();
HeroForm* HeroIfLoaded();
// Destroys both boards (the process's end, and the reset of all shared state).
void UnloadRecordBoards();

// Shows the game record board (not modal).
void ShowHero();
// Centres the hand record board Score over the table window and shows it in front.
void ShowScoreBoard();
// The record-board function buttons: the board is centred over the table
// window and shown when hidden, hidden when shown.
void ToggleHandRecordBoard();
void ToggleGameRecordBoard();
// Hides both boards when they exist (the boss key).
void HideRecordBoards();
// Empties both boards' faces, names, totals and lists and hides them.
void ClearRecordBoards();
// The game record board's head for relative seat r: face index f and the name.
void FillBoardHead(int r, int faceIndex, const std::string& nickname);

// What the spectator's table writes on them: relative seat s's nickname and
// face (a picture resource id) on both boards, which are loaded, still hidden;
// and the hand record board's four names in green, then the winner's in red.
void ShowSeatOnRecordBoards(int s, const std::string& nickname, int faceId);
void MarkWinnerOnScoreBoard(int winner);

}  // namespace mj
