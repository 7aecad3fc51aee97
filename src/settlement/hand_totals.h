// The hand totals and the continue countdown they start.
#pragma once

namespace mj {

class TableWindow;

// The continue prompt of the system message list and its second line.
extern const char* const kContinuePrompt;
extern const char* const kContinueSoonLine;
inline constexpr int kContinueSeconds = 15;
inline constexpr int kFastContinueSeconds = 3;
// Starts the scheduler's continue countdown at the seconds given and shows it.
void StartContinueCountdown(TableWindow& form, int seconds);
// The wait for the next hand: the continue prompt on both system lines, the
// start button waiting for its press, the hand over and the next one not yet
// prepared, held player-left frames let through and (not in watch mode) the
// continue countdown from the seconds given.
void PromptForNextHand(int seconds);

// Closes a settled hand: books the server's final result into each player's
// gold, points and win and loss counts, appends the totals under the sheet,
// adds the hand's row to the game record board, shows the hand record board,
// puts up the continue prompt, starts the continue countdown (not in watch
// mode), lets held player-left frames through and saves the hand to the
// hand history. This is the one close of a hand: it acts once per hand, so a
// second call (the plug-in host's deferred totals, say) changes nothing.
void ShowHandTotals();
// The hand record board's head: each seat's face (a face index from the
// server beyond the faces shows none) and name, from ScoreHead.
void ShowBoardHead();
// The totals of a drawn hand settled with prop gold: the same close.
void ShowDrawHandTotals();

}  // namespace mj
