/*
 * Copies a seat's name and face to the score and hero forms alike, and colours the names on the
 * score form alone.
 */
#include "watch/watch_boards.h"

#include "platform/controls.h"
#include "settlement/record_boards.h"
#include "table/picture_resources.h"

namespace mj {

namespace {

const plat::Color kGreen{0, 255, 0};
const plat::Color kRed{255, 0, 0};

}  // namespace

void ShowSeatOnRecordBoards(int s, const std::string& nickname, int faceId) {
  ScoreForm& score = Score();
  score.ID[s].SetCaption(nickname);
  LoadGifResource(score.Tou[s], faceId);
  HeroForm& hero = Hero();
  hero.ID[s].SetCaption(nickname);
  LoadGifResource(hero.Tou[s], faceId);
}

void MarkWinnerOnScoreBoard(int winner) {
  ScoreForm& score = Score();
  // All four names are reset first, so the red of an earlier winner does not stay.
  for (int i = 0; i <= 3; ++i) score.ID[i].SetForeColor(kGreen);
  score.ID[winner].SetForeColor(kRed);
}

}  // namespace mj
