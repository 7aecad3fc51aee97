/*
 * Builds the hand record board and the game record board control by control, then fills, shows,
 * hides and clears them for the rest of the table code. Each board lives in a file-local holder:
 * Score() and Hero() hand out the board itself, while the IfLoaded pair yields null when there is
 * none. On the game record board one list row stands for one settled hand across five lists, and
 * rowHands_ maps that row to the hand number. A double-click on a row passes that number to
 * LoadHandRecord and brings the hand record board to the front.
 */
#include "settlement/record_boards.h"

#include <memory>

#include "data/picture_tables.h"
#include "settlement/hand_history.h"
#include "table/picture_resources.h"
#include "window/main_form.h"
#include "window/side_window.h"

namespace mj {

namespace {

const plat::Color kHeadText{255, 255, 128};
const plat::Color kListBack{255, 192, 128};
const plat::Color kRed{255, 0, 0};
const plat::Color kGreen{0, 255, 0};
// The name labels' widths (twips): from the label to the next column's face.
constexpr double kScoreNameWidth = 1590;
// The first name starts at 2640, so it ends at 3930, just short of the next face at 3960.
constexpr double kHeroNameWidth = 1290;

SideWindow<ScoreForm> g_score;
SideWindow<HeroForm> g_hero;

using plat::Make;

// Index 0 is taken as already there and higher ones are created with Load. The constructors
// therefore call this once per index, and later code uses array[i].
template <typename T>
T& Element(plat::ControlArray<T>& array, int i) {
  return i == 0 ? array[0] : array.Load(i);
}

plat::Font SongBold(double points) {
  plat::Font font;
  font.face = "SimSun";
  font.points = points;
  font.bold = true;
  return font;
}

void DesignList(plat::ListBox& list, double l, double t, double w, double h, double points) {
  list.Move(l, t, w, h);
  list.SetBackColor(kListBack);
  list.SetFont(SongBold(points));
  list.SetVisible(true);
}

void DesignLabel(plat::Label& label, double l, double t, double w, double h, const std::string& caption, double points,
                 plat::Color fore) {
  label.Move(l, t, w, h);
  label.SetCaption(caption);
  label.SetFont(SongBold(points));
  label.SetForeColor(fore);
  label.SetVisible(true);
}

// Stretch makes a face picture loaded later fill this rectangle, whatever its own size.
void DesignFace(plat::Image& face, double l, double t, double w, double h) {
  face.SetStretch(true);
  face.Move(l, t, w, h);
  face.SetVisible(true);
}

}  // namespace

ScoreForm::ScoreForm()
    : plat::Form("Score"), Tou(*this, "Tou"), ID(*this, "ID"), State(*this, "State"), Image1(*this, "Image1") {
  SetCaption("战绩板");
  // Only the size matters here, since Form_Load centres the form on the table window.
  Move(0, 0, 9705, 7065);
  SetPicture(plat::LoadDesignPicture("score"));
  // The tables below hold one entry per seat column. The name at 840, for example, runs 1590 twips
  // to 2430, just before the next face at 2460.
  const double touLeft[] = {90, 2460, 4920, 7350};
  const double idLeft[] = {840, 3210, 5640, 8040};
  const double listLeft[] = {60, 2430, 4890, 7290};
  const double listWidth[] = {2295, 2385, 2325, 2355};
  const double finalLeft[] = {90, 2460, 4920, 7320};
  const double finalWidth[] = {2235, 2325, 2265, 2295};
  for (int i = 0; i <= 3; ++i) {
    DesignFace(Element(Tou, i), touLeft[i], 390, 675, 615);
    // A name takes the room up to the next column's face (the design's 570
    // twips held two characters of a name).
    DesignLabel(Element(ID, i), idLeft[i], 600, kScoreNameWidth, 210, "玩家" + std::to_string(i), 10.5, kHeadText);
    DesignList(Element(State, i), listLeft[i], 1170, listWidth[i], 4890, 9);
  }
  // The final-score lists share the State array with the breakdown lists: seat r has its breakdown
  // in State[r] and its final lines in State[r + 4]. Load is called directly because index 0 is
  // already in use. These lists start at 6210, below the breakdown lists, which end at 1170 + 4890
  // = 6060.
  for (int i = 4; i <= 7; ++i) {
    plat::ListBox& final = State.Load(i);
    DesignList(final, finalLeft[i - 4], 6210, finalWidth[i - 4], 750, 12);
    final.SetForeColor(kRed);
  }
  const double spot[2][4] = {{9000, 90, 315, 255}, {9300, 60, 315, 285}};
  for (int i = 0; i <= 1; ++i) {
    plat::Image& close = Element(Image1, i);
    close.Move(spot[i][0], spot[i][1], spot[i][2], spot[i][3]);
    close.SetMousePointer(plat::kPointerCustom);
    close.SetVisible(true);
    close.Click = [this](int index) { Image1_Click(index); };
  }
  SetMouseIcon(plat::LoadDesignPicture("scorepointer"));
}

void ScoreForm::Form_Load() {
  SetOpacity(kSideWindowAlpha);
  CentreOnTableWindow(*this);
}

// Either spot closes the board. Hiding keeps its contents for the next time it is shown.
void ScoreForm::Image1_Click(int) { Hide(); }

HeroForm::HeroForm()
    : plat::Form("Hero"),
      Label1(Make<plat::Label>(*this, "Label1")),
      Tou(*this, "Tou"),
      ID(*this, "ID"),
      Num(Make<plat::ListBox>(*this, "Num")),
      Grade(*this, "Grade"),
      Label2(Make<plat::Label>(*this, "Label2")),
      sumScore(*this, "sumScore"),
      Image1(*this, "Image1") {
  SetCaption("英雄榜");
  Move(0, 0, 9825, 6810);
  SetPicture(plat::LoadDesignPicture("hero"));
  DesignLabel(Label1, 240, 480, 1350, 210, "点击查看明细", 10.5, kHeadText);
  // Num has the same top and font size as the four Grade lists, so that the entries of one hand
  // stand side by side.
  DesignList(Num, 120, 1110, 1815, 4740, 10.5);
  DesignLabel(Label2, 480, 6120, 1455, 375, "输赢总分：", 12, kRed);
  const double touLeft[] = {2040, 3960, 5880, 7920};
  const double idLeft[] = {2640, 4560, 6480, 8520};
  const double gradeLeft[] = {2010, 3930, 5910, 7890};
  const double gradeWidth[] = {1845, 1875, 1905, 1845};
  const double sumLeft[] = {2160, 4080, 6000, 8040};
  for (int i = 0; i <= 3; ++i) {
    DesignFace(Element(Tou, i), touLeft[i], 360, 615, 615);
    DesignLabel(Element(ID, i), idLeft[i], 480, kHeroNameWidth, 210, "玩家" + std::to_string(i), 10.5, kHeadText);
    DesignList(Element(Grade, i), gradeLeft[i], 1110, gradeWidth[i], i == 1 ? 4725 : 4710, 10.5);
    DesignLabel(Element(sumScore, i), sumLeft[i], 6120, 1695, 375, "", 12, kRed);
    // Faces and names start a window drag, while the lists use the press to select a row instead.
    Tou[i].MouseDown = [this](int, const plat::MouseArgs&) { StartDrag(); };
    ID[i].MouseDown = [this](int, const plat::MouseArgs&) { StartDrag(); };
    Grade[i].MouseDown = [this](int index, const plat::MouseArgs&) { Grade_MouseDown(index); };
    Grade[i].DblClick = [this](int index) { Grade_DblClick(index); };
  }
  Label1.MouseDown = [this](int, const plat::MouseArgs&) { StartDrag(); };
  MouseDown = [this](int, const plat::MouseArgs&) { StartDrag(); };
  Num.MouseDown = [this](int, const plat::MouseArgs&) { Num_MouseDown(); };
  Num.DblClick = [this](int) { Num_DblClick(); };
  const double spot[2][4] = {{9120, 120, 255, 255}, {9420, 120, 315, 255}};
  for (int i = 0; i <= 1; ++i) {
    plat::Image& close = Element(Image1, i);
    close.Move(spot[i][0], spot[i][1], spot[i][2], spot[i][3]);
    close.SetVisible(true);
    close.Click = [this](int index) { Image1_Click(index); };
  }
}

void HeroForm::Form_Load() {
  SetOpacity(kSideWindowAlpha);
  CentreOnTableWindow(*this);
  // With 5 rows the top index becomes 4. An empty list is skipped, as its index would be -1.
  for (int i = 0; i <= 3; ++i)
    if (Grade[i].ListCount() > 0) Grade[i].SetTopIndex(Grade[i].ListCount() - 1);
}

void HeroForm::Image1_Click(int) { Hide(); }

void HeroForm::StartDrag() { BeginUserMove(); }

// The clicked list's row index is copied to the other three score lists and to Num. This works
// only while all five lists hold one entry per hand in the same order.
void HeroForm::Grade_MouseDown(int Index) {
  const int row = Grade[Index].ListIndex();
  for (int i = 0; i <= 3; ++i)
    if (i != Index) Grade[i].SetListIndex(row);
  Num.SetListIndex(row);
}

void HeroForm::Num_MouseDown() {
  const int row = Num.ListIndex();
  for (int i = 0; i <= 3; ++i) Grade[i].SetListIndex(row);
}

namespace {

// The record is loaded before the board is shown. A hand of 0, which RowHand gives when no row is
// selected, is passed on to LoadHandRecord as well.
void ReopenHand(int hand) {
  LoadHandRecord(hand);
  ScoreForm& board = Score();
  CentreOverTableArea(board);
  board.Show();
  board.Raise();  // in front also when it was shown already
}

}  // namespace

void HeroForm::Grade_DblClick(int Index) { ReopenHand(RowHand(Grade[Index].ListIndex())); }

void HeroForm::Num_DblClick() { ReopenHand(RowHand(Num.ListIndex())); }

// With hands 1, 2 and 4 settled, row 2 gives 4, while row 3 or -1 gives 0.
int HeroForm::RowHand(int row) const {
  if (row < 0 || row >= static_cast<int>(rowHands_.size())) return 0;
  return rowHands_[static_cast<std::size_t>(row)];
}

// Adds to Num and rowHands_ together, which keeps their indexes equal. The four Grade lists are
// not touched here: the same hand needs one entry in each of them, or the row selection falls out
// of step.
void HeroForm::AddRow(int hand, const std::string& numText) {
  Num.AddItem(numText);
  rowHands_.push_back(hand);
}

// The five lists and rowHands_ must be emptied together, or a new row would reopen a hand from
// before the clearing.
void HeroForm::ClearRows() {
  Num.Clear();
  rowHands_.clear();
  for (int i = 0; i <= 3; ++i) Grade[i].Clear();
}

ScoreForm& Score() { return g_score.Get(); }
HeroForm& Hero() { return g_hero.Get(); }
// For callers such as the clearing and hiding functions below, which have nothing to do when a
// board does not exist and should not create one.
ScoreForm* ScoreIfLoaded() { return g_score.IfLoaded(); }
HeroForm* HeroIfLoaded() { return g_hero.IfLoaded(); }

// References obtained earlier from Score() or Hero() must not be used after this.
void UnloadRecordBoards() {
  g_score.Unload();
  g_hero.Unload();
}

void ShowHero() { Hero().Show(); }

// Centres on each call, so the board follows a table window that has moved since the last time.
void ShowScoreBoard() {
  ScoreForm& board = Score();
  CentreOnTableWindow(board);
  board.Show();
  board.Raise();
}

// A board that was not created is left uncreated. Name colours are not reset here;
// MarkWinnerOnScoreBoard sets all four again.
void ClearRecordBoards() {
  if (ScoreForm* score = ScoreIfLoaded()) {
    for (int i = 0; i <= 3; ++i) {
      score->Tou[i].SetPicture({});
      score->ID[i].SetCaption("");
    }
    for (int i = 0; i <= 7; ++i) score->State[i].Clear();
    score->Hide();
  }
  if (HeroForm* hero = HeroIfLoaded()) {
    for (int i = 0; i <= 3; ++i) {
      hero->Tou[i].SetPicture({});
      hero->ID[i].SetCaption("");
      hero->sumScore[i].SetCaption("");
    }
    hero->ClearRows();
    hero->Hide();
  }
}

namespace {

// Centring comes before the visibility test, so a board about to appear is already in place.
void Toggle(plat::Form& board) {
  CentreOnTableWindow(board);
  if (board.Visible())
    board.Hide();
  else
    board.Show();
}

}  // namespace

void ToggleHandRecordBoard() { Toggle(Score()); }

void ToggleGameRecordBoard() { Toggle(Hero()); }

void HideRecordBoards() {
  if (ScoreForm* score = ScoreIfLoaded()) score->Hide();
  if (HeroForm* hero = HeroIfLoaded()) hero->Hide();
}

// faceIndex is a position in FaceGifIds, not a picture resource id as in ShowSeatOnRecordBoards.
// It must lie within that table, and r within 0 to 3.
void FillBoardHead(int r, int faceIndex, const std::string& nickname) {
  HeroForm& hero = Hero();
  LoadGifResource(hero.Tou[r], FaceGifIds[faceIndex]);
  hero.ID[r].SetCaption(nickname);
}

// faceId goes straight to the picture loader, without the FaceGifIds lookup. Both boards are
// created here if they do not exist yet.
void ShowSeatOnRecordBoards(int s, const std::string& nickname, int faceId) {
  ScoreForm& score = Score();
  score.ID[s].SetCaption(nickname);
  LoadGifResource(score.Tou[s], faceId);
  HeroForm& hero = Hero();
  hero.ID[s].SetCaption(nickname);
  LoadGifResource(hero.Tou[s], faceId);
}

// All four names are turned green first, so the red of an earlier winner does not remain. The
// winner must be a seat from 0 to 3.
void MarkWinnerOnScoreBoard(int winner) {
  ScoreForm& score = Score();
  for (int i = 0; i <= 3; ++i) score.ID[i].SetForeColor(kGreen);
  score.ID[winner].SetForeColor(kRed);
}

}  // namespace mj
