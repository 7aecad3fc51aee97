// The end of a hand through the dispatcher: the result and settlement frames
// decoded, the no-winner close, the sheet and the totals shown once, the
// booking, the continue countdown, the record boards and the hand history.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "data/gang_records.h"
#include "data/hand_start_state.h"
#include "data/hand_state.h"
#include "data/login_state.h"
#include "data/prop_state.h"
#include "data/seat_record.h"
#include "data/startup_state.h"
#include "data/wealth_state.h"
#include "platform/text.h"
#include "settlement/hand_end_fixture.h"
#include "settlement/hand_history.h"
#include "settlement/hand_totals.h"

namespace {

using namespace testsupport;

// The set-up is all inherited. Per-seat arrays run east 0, south 1, west 2, north 3, which is why
// a frame for kSouth is checked at index 1.
class HandEndTest : public HandEndFixture {};

TEST_F(HandEndTest, ResultFramesReadSignedAmountsAndHuPoints) {
  struct Case {
    const char* what;
    Bytes bytes;
    int sign;  // value(1)
    int expected;
  };
  // 300 is 0x012C and travels low byte first: 0x2C at 16, 0x01 at 17. -300 ends in 0xFED4 and is
  // filled with 0xFF up to byte 23. The flag in value(1) is applied after decoding, so -300 with
  // flag 0 comes out as +300.
  const Case cases[] = {
      {"300 as it is", {{16, 0x2C}, {17, 0x01}}, 1, 300},
      {"300 negated by value(1) 0", {{16, 0x2C}, {17, 0x01}}, 0, -300},
      {"two's complement -300",
       Join({{16, 0xD4}, {17, 0xFE}}, {{18, 0xFF}, {19, 0xFF}, {20, 0xFF}, {21, 0xFF}, {22, 0xFF}, {23, 0xFF}}), 1,
       -300},
      {"-300 negated",
       Join({{16, 0xD4}, {17, 0xFE}}, {{18, 0xFF}, {19, 0xFF}, {20, 0xFF}, {21, 0xFF}, {22, 0xFF}, {23, 0xFF}}), 0,
       300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Opening the table again clears the previous case; without it ResultFrameCount would be 2 in
    // the second round.
    OpenTable();
    Bytes b = c.bytes;
    b.push_back({28, 7});
    // The hu points have a flag of their own in byte 27, independent of value(1), so -7 is
    // expected whichever way the amount is signed.
    b.push_back({27, 0});
    Receive(mj::MSG_HAND_RESULT, kSouth, {0, c.sign}, b);
    EXPECT_EQ(mj::SeatRecord[1].HandResult, c.expected);
    EXPECT_EQ(mj::WinPoints[1], -7) << "byte 27 = 0 negates the hu points";
    // Set by the first result frame; the no-winner test below sees it back at 0 once the hand is
    // closed.
    EXPECT_EQ(mj::HoldCode21, -1);
    EXPECT_EQ(mj::ResultFrameCount, 1);
  }
}

// A value the table cannot hold is skipped as an item 0 is: what it would
// replace stays, the frame still counts, and one line on standard error says so.
TEST_F(HandEndTest, AnAmountOutside32BitsIsSkippedAndTheFrameStillCounts) {
  struct Case {
    const char* what;
    int64_t magnitude;  // bytes 16..23 and 28..35 as sent
    int sign;           // value(1) and byte 27: 0 negates
    bool kept;
    int32_t stored;
  };
  // The range is judged after the sign is applied. -2^31 fits as it is, but negated it becomes
  // 2^31, one more than the largest 32-bit value. The lowest 64-bit value has no positive
  // counterpart even in 64 bits, so negating first and comparing afterwards would overflow.
  const Case cases[] = {
      {"2^31", INT64_C(0x80000000), 1, false, 0},
      {"-2^31 negated", -INT64_C(0x80000000), 0, false, 0},
      {"-2^31 as it is", -INT64_C(0x80000000), 1, true, INT32_MIN},
      {"2^31 - 1", INT64_C(0x7FFFFFFF), 1, true, INT32_MAX},
      {"2^40", INT64_C(1) << 40, 1, false, 0},
      {"the lowest 64-bit value negated", INT64_MIN, 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenTable();
    // Marker values that no case sends: finding 55 and 66 afterwards proves the old contents were
    // left alone, not overwritten with 0.
    mj::SeatRecord[1].HandResult = 55;
    mj::WinPoints[1] = 66;
    // Built by hand because Result() moves a minus sign into the flags and so cannot send a
    // negative magnitude.
    Bytes b = Join(Le64(16, c.magnitude), Le64(28, c.magnitude));
    b.push_back({27, c.sign});
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(Receive(mj::MSG_HAND_RESULT, kSouth, {0, c.sign}, b));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(mj::SeatRecord[1].HandResult, c.kept ? c.stored : 55);
    EXPECT_EQ(mj::WinPoints[1], c.kept ? c.stored : 66);
    EXPECT_EQ(err.find("skipped") != std::string::npos, !c.kept) << err;
    EXPECT_EQ(mj::ResultFrameCount, 1) << "the frame counts";
  }
}

TEST_F(HandEndTest, ASettlementWordOf0x8000OrMoreIsSkipped) {
  struct Case {
    const char* what;
    int at;         // 86 (cell 1), 88 (cell 5) or 92 (cell 11)
    int hi, lo;     // the word as sent
    int cell, was;  // the cell and what the pairs of the frame left in it
    int expected;
  };
  // These words are sent high byte first: 0x01, 0x02 is 1 x 256 + 2 = 258. For cells 1 and 5 the
  // pair's value acts as the sign, 1 for plus and 0 for minus, and the word then replaces it; a
  // skipped word therefore leaves the bare 1 or 0 behind. Cell 11 has no sign and its word simply
  // replaces the 3.
  const Case cases[] = {
      {"cell 1: 0x8000 keeps the sign 1", 86, 0x80, 0x00, 1, 1, 1},
      {"cell 1: 0x7FFF is the largest", 86, 0x7F, 0xFF, 1, 1, 32767},
      {"cell 1: 0x7FFF negated", 86, 0x7F, 0xFF, 1, 0, -32767},
      {"cell 5: 0xFFFF keeps the sign 0", 88, 0xFF, 0xFF, 5, 0, 0},
      {"cell 11: 0x9000 keeps the base", 92, 0x90, 0x00, 11, 3, 3},
      {"cell 11: 0x0102", 92, 0x01, 0x02, 11, 3, 258},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenTable();
    testing::internal::CaptureStderr();
    // Item n fills cell n - 1, hence c.cell + 1. The other three pairs are those Special() sends,
    // since the words belong to a seat's special frame.
    EXPECT_NO_THROW(Items(kWest, {{c.cell + 1, c.was}, {14, 1}, {15, 1}, {17, 0}}, {{c.at, c.hi}, {c.at + 1, c.lo}}));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(mj::SettlementMatrix(2, c.cell), c.expected);
    EXPECT_EQ(err.find("skipped") != std::string::npos, c.hi >= 0x80) << err;
    EXPECT_EQ(mj::ResultFrameCount, 1);
  }
}

TEST_F(HandEndTest, FourZeroResultsEndTheHandWithoutASheet) {
  // Both modes close the hand alike; they part only at the countdown, which watch mode does not
  // start.
  for (int watch : {0, -1}) {
    SCOPED_TRACE(watch ? "watch mode" : "player mode");
    OpenTable();
    mj::WatchMode = watch;
    // Starts as -1 so that the 0 expected below must come from the close itself.
    mj::InGame = -1;
    for (int seat : {kEast, kSouth, kWest, kNorth}) Result(seat, 0);
    // Back at 0 straight after the fourth result: with no winner the hand closes without waiting
    // for settlement frames.
    EXPECT_EQ(mj::ResultFrameCount, 0);
    EXPECT_EQ(form->Sysmsg[0].List(0), "请点击【继续】按钮继续游戏！");
    EXPECT_EQ(form->Sysmsg[1].List(0), "游戏将在15秒内开始");
    EXPECT_EQ(mj::InGame, 0);
    EXPECT_EQ(mj::AnNiuPressed[2], 0);
    EXPECT_EQ(mj::HoldCode21, 0);
    EXPECT_EQ(mj::Score().State[0].ListCount(), 0) << "no sheet";
    EXPECT_FALSE(mj::Score().Visible());
    // The names are written to the board even though it stays hidden and its lists stay empty.
    EXPECT_EQ(mj::Score().ID[2].Caption(), "玩家2");
    if (watch) {
      EXPECT_FALSE(mj::ContinueCountdownOn);
    } else {
      EXPECT_TRUE(mj::ContinueCountdownOn);
      EXPECT_EQ(mj::Countdown, 15);
      EXPECT_EQ(form->Number.Caption(), "15");
      EXPECT_EQ(form->Number.ForeColor(), (plat::Color{0, 255, 0}));
      EXPECT_TRUE(form->Number.Visible());
    }
  }
}

// The reply clock and the continue countdown share one counter: a reply
// clock left running would tick the continue countdown twice a second.
TEST_F(HandEndTest, TheFirstResultFrameStopsTheReplyClock) {
  OpenTable();
  mj::ReplyCountdownOn = -1;
  form->Number.SetVisible(true);
  // A single result is enough; the clock must not run on until the fourth frame. The label is
  // hidden with it and comes back when the continue countdown starts.
  Result(kSouth, 100);
  EXPECT_FALSE(mj::ReplyCountdownOn);
  EXPECT_FALSE(form->Number.Visible());
}

TEST_F(HandEndTest, SettlementPairsFillTheirCellsAndSkipItemsOutsideOneToSixteen) {
  struct Case {
    const char* what;
    int item, value;
    int cell, expected;
  };
  // A value byte above 128 stands for the value less 256: 200 - 256 = -56 and 255 - 256 = -1. 128
  // itself stays positive, so a cell filled this way ranges from -127 to 128, which differs from a
  // plain signed-byte cast.
  const Case cases[] = {
      {"200 reads -56", 3, 200, 2, -56},         {"128 stays +128", 3, 128, 2, 128},
      {"255 reads -1", 4, 255, 3, -1},           {"item 16 is the last cell", 16, 9, 15, 9},
      {"item 17 changes nothing", 17, 5, 16, 0}, {"item 0 names no cell", 0, 5, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenTable();
    // A frame has room for four pairs and the three not given stay zero, so a short frame like
    // this one relies on item 0 being ignored.
    Items(kWest, {{c.item, c.value}});
    EXPECT_EQ(mj::SettlementMatrix(2, c.cell), c.expected);
    // Looks through the other cells too, one past the last included, so a value stored one place
    // off is caught and not just missed.
    for (int cell = 0; cell <= 16; ++cell) {
      if (cell != c.cell) {
        EXPECT_EQ(mj::SettlementMatrix(2, cell), 0) << "cell " << cell;
      }
    }
  }
}

TEST_F(HandEndTest, TheSpecialFrameSignsItsWordsAndReadsTheFinalAmountLevelAndWinText) {
  struct Case {
    int cell1;
    int expected;
  };
  // The pair's value decides what happens to the word: 1 takes 300, 0 takes -300, and with 2 the
  // word is not applied and the cell keeps the 2.
  for (const Case& c : {Case{1, 300}, Case{0, -300}, Case{2, 2}}) {
    SCOPED_TRACE(c.cell1);
    OpenTable();
    mj::RunningTotal[1] = 1000;
    // The same 300 appears twice in opposite byte orders: low byte first from byte 16 as the final
    // amount, high byte first at 86 and 87 as the word for cell 1. Both texts are GBK: B8DF CAD6
    // from byte 24 is the level title, and 41 42 C4E3 from byte 235 is the win text, one byte each
    // for A and B and two for the last character.
    Items(kSouth, {{2, c.cell1}, {14, 1}, {15, 0}, {17, 0}},
          Join(Le64(16, 300), {{86, 0x01},
                               {87, 0x2C},
                               {24, 0xB8},
                               {25, 0xDF},
                               {26, 0xCA},
                               {27, 0xD6},
                               {235, 0x41},
                               {236, 0x42},
                               {237, 0xC4},
                               {238, 0xE3},
                               {40, kNorth},
                               {44, 1},
                               {45, 2},
                               {46, 4},
                               {47, 8},
                               {48, 1}}));
    EXPECT_EQ(mj::SettlementMatrix(1, 1), c.expected);
    EXPECT_EQ(mj::HandFinal[1], -300) << "byte 13 = 0 makes it negative";
    // The signed final amount is added to the total brought in: 1000 - 300 = 700.
    EXPECT_EQ(mj::RunningTotal[1], 700);
    EXPECT_EQ(mj::PlayerInfo[1].LevelTitle, "高手");
    EXPECT_EQ(mj::WinText, "AB你");
    EXPECT_EQ(mj::GangPayRecord(1, 0), 1);
    EXPECT_EQ(mj::GangPayRecord(1, 1), kNorth);
    EXPECT_EQ(mj::GangPayRecord(1, 5), 5);
  }
}

TEST_F(HandEndTest, FourResultsAndSixteenSettlementFramesShowTheSheetAndTotalsOnce) {
  OpenTable();
  mj::InGame = -1;
  SettleHand({300, -100, -100, -100});
  EXPECT_EQ(mj::Hero().Num.ListCount(), 1);
  EXPECT_TRUE(mj::Score().Visible());
  // The sheet opens with the gold held before booking, 1000, although the player already has 1300
  // when the lines are read.
  EXPECT_EQ(Lines(0).front(), "初始：1000");
  EXPECT_EQ(Lines(4), std::vector<std::string>{"最终分:300金币"});
  EXPECT_EQ(mj::PlayerInfo[0].Coins, 1300);
  EXPECT_EQ(mj::PlayerInfo[1].Coins, 900);
  EXPECT_EQ(mj::Winner, 0);
  EXPECT_EQ(mj::InGame, 0);
  EXPECT_TRUE(mj::ContinueCountdownOn);
  EXPECT_EQ(mj::Countdown, 15);
  // A second close of the same hand (the plug-in host's deferred step, say).
  const auto before = Lines(0);
  // Once the hand is booked a further call has to change nothing; a repeat would add a second row
  // for the same hand and lengthen the sheet.
  mj::ShowHandTotals();
  EXPECT_EQ(mj::Hero().Num.ListCount(), 1);
  EXPECT_EQ(Lines(0), before);
  EXPECT_TRUE(std::filesystem::exists(folder_ / "info.qr"));
}

TEST_F(HandEndTest, TheTotalsBookGoldPointsAndCounts) {
  OpenTable();
  mj::PlayerInfo[1].Coins = 300;
  mj::PlayerInfo[1].Points = 200;
  mj::PlayerInfo[2].Points = 10;
  // South holds 300 gold and loses 500, which stops at 0. Its points take the same amount, 200 -
  // 500 = -300, and a negative result there becomes 1, not 0.
  SettleHand({900, -500, 0, -400});
  EXPECT_EQ(mj::PlayerInfo[1].Coins, 0) << "a loss beyond the gold ends at 0";
  EXPECT_EQ(mj::PlayerInfo[1].Points, 1) << "points below 0 become 1";
  EXPECT_EQ(mj::PlayerInfo[1].Losses, 1);
  EXPECT_EQ(mj::PlayerInfo[0].Wins, 1);
  EXPECT_EQ(mj::PlayerInfo[2].Losses, 1) << "final 0 with hand result 0 counts a loss";
  EXPECT_EQ(form->Cash[0].Caption(), "1900金币");
  // The row in the grade list is padded on the left with blanks, while the sum caption shows the
  // bare number. They agree in value because this is the first hand booked.
  EXPECT_EQ(mj::Hero().Grade[1].List(0), "     -500金币");
  EXPECT_EQ(mj::Hero().sumScore[1].Caption(), "-500金币");
}

// A final amount of 0 counts as a win when the hand's result was positive
// (the hand was won, the plug-in or a cap took it all), as a loss otherwise.
TEST_F(HandEndTest, AFinalOfZeroWithAPositiveResultCountsAWin) {
  OpenTable();
  // SettleHand sends one amount both as result and as final. Here the two must differ for south
  // and west, so the frames are sent one by one.
  const int seats[4] = {kEast, kSouth, kWest, kNorth};
  const int64_t results[4] = {600, 100, -300, -400};
  const double finals[4] = {600, 0, 0, -400};
  for (int i = 0; i < 4; ++i) Result(seats[i], results[i]);
  for (int i = 0; i < 4; ++i) {
    Special(seats[i], finals[i], 1);
    // Item 18 lies outside 1 to 16 and fills no cell. These frames just bring each seat to four,
    // and the hand settles at sixteen.
    for (int f = 0; f < 3; ++f) Items(seats[i], {{18, 0}});
  }
  EXPECT_EQ(mj::PlayerInfo[0].Wins, 1);
  EXPECT_EQ(mj::PlayerInfo[1].Wins, 1) << "final 0, result 100";
  EXPECT_EQ(mj::PlayerInfo[1].Losses, 0);
  EXPECT_EQ(mj::PlayerInfo[2].Wins, 0) << "final 0, result -300";
  EXPECT_EQ(mj::PlayerInfo[2].Losses, 1);
  EXPECT_EQ(mj::PlayerInfo[3].Losses, 1);
}

// Subtotals divide the hand result by the multipliers in play; a multiplier
// that is 0 or not a number leaves the line out rather than dividing by it.
TEST_F(HandEndTest, SubtotalsDivideByTheMultipliersWithHalvesToEven) {
  struct Case {
    const char* what;
    std::string wealth, dice;
    int wealthMultiple, diceDoubling;
    int64_t result;
    const char* subtotal;  // nullptr: no line
  };
  // 1000 / (2 x 4) = 125. 125 / 2 = 62.5 and 127 / 2 = 63.5 show the rounding: both halves go to
  // the even neighbour, 62 and 64, where rounding half up would give 63 and 64. In the case with
  // wealth 0 and dice 2 the whole line goes, not just the bad factor.
  const Case cases[] = {
      {"dice 2 and wealth 4", "4", "2", 1, 1, 1000, "小计:125金币"},
      {"62.5 rounds to 62", "", "2", 0, 1, 125, "小计:62金币"},
      {"63.5 rounds to 64", "", "2", 0, 1, 127, "小计:64金币"},
      {"wealth alone", "4", "", 1, 0, 1000, "小计:250金币"},
      {"no multiplier", "", "", 0, 0, 1000, nullptr},
      {"a dice caption of 0", "", "0", 0, 1, 1000, nullptr},
      {"a wealth caption of 0", "0", "2", 1, 1, 1000, nullptr},
      {"a caption that is no number", "x", "", 1, 0, 1000, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenTable();
    mj::WealthCaption = c.wealth;
    // The multipliers are read from caption text, so empty and non-numeric strings can occur; the
    // switches below decide whether a caption counts.
    form->lblDifen.SetCaption(c.dice);
    mj::WealthMultiple = c.wealthMultiple;
    mj::DiceDoubling = c.diceDoubling;
    SettleHand({c.result, -c.result, 0, 0});
    const auto lines = Lines(0);
    // The subtotal, if there is one, directly follows the separator, so the separator is found
    // first and the line after it examined.
    const auto eq = std::find(lines.begin(), lines.end(), "========================");
    // Stops the test here if the separator is absent, because eq + 1 below would step past the
    // end.
    ASSERT_NE(eq, lines.end());
    if (c.subtotal)
      EXPECT_EQ(*(eq + 1), c.subtotal);
    else
      EXPECT_EQ((eq + 1)->rfind("小计", 0), std::string::npos);
  }
}

TEST_F(HandEndTest, TheTotalsBlockUsesTheSeatsCurrencyBelowTheSheet) {
  OpenTable();
  mj::WinText = "";
  for (int i = 0; i < 4; ++i) Result(kSeatCode[i], i == 0 ? 40 : -40);
  for (int i = 0; i < 4; ++i) {
    // The east seat plays for gold bars (currency item not 1).
    // The win text is the last settlement frame's.
    const Bytes text{{235, ' '}, {236, 'W'}, {237, 'I'}, {238, 'N'}, {239, ' '}};
    Items(kSeatCode[i], {{1, 0}, {14, i == 0 ? 2 : 1}, {15, i == 0 ? 1 : 0}, {17, 0}}, Le64(16, 40));
    // The win text travels in the later frames, so that the last frame received carries it; the
    // special frames leave those bytes at zero.
    for (int f = 0; f < 3; ++f) Items(kSeatCode[i], {{18, 0}}, text);
  }
  const auto lines = Lines(0);
  // The last eight lines are the totals block. The blanks sent around WIN are gone in it, and both
  // amounts carry the seat's own currency.
  const std::vector<std::string> tail(lines.end() - 8, lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"========================", "", " 总分:40金条", "", "WIN", "", " ",
                                            "最终分:40金条"}));
  EXPECT_EQ(Lines(1).back(), "最终分:-40金币");
  // Four from the end is where WIN stands in the winner's block, so the block keeps its length for
  // a loser and the final line does not move up.
  EXPECT_EQ(*(Lines(1).end() - 4), " ") << "a seat that did not win gets a blank for the win text";
  // 1000 + 40 = 1040, and the caption at the table takes the seat's currency as well.
  EXPECT_EQ(form->Cash[0].Caption(), "1040金条");
}

// The prop plug-in's lines for a seat: each part a text and an eight-digit
// colour; the list takes the last valid colour, and the chest gold joins the
// final result, the gold and the running total.
TEST_F(HandEndTest, PropLinesAndChestGoldFollowTheFinalScore) {
  OpenTable();
  // Parts are separated by | and end in a decimal colour, red + 256 x green + 65536 x blue:
  // 00000255 is red and 00065280 = 255 x 256 is green. The third part is shorter than eight digits
  // and is kept whole as text.
  mj::PropScoreLines[0] = "宝箱奖励00000255|再来一次00065280|短";
  mj::ChestGold[0] = 50;
  SettleHand({300, -100, -100, -100});
  const auto lines = Lines(0);
  const std::vector<std::string> tail(lines.end() - 6, lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"最终分:300金币", "", "宝箱奖励", "再来一次", "短", ""}));
  EXPECT_EQ(mj::Score().State[0].ForeColor(), (plat::Color{0, 0, 0})) << "the short part reads as colour 0";
  // The chest gold is added here, 300 + 50 = 350, while the final line on the seat's own sheet
  // above still says 300.
  EXPECT_EQ(Lines(4), std::vector<std::string>{"最终分:350金币"});
  EXPECT_EQ(mj::PlayerInfo[0].Coins, 1350);
  EXPECT_EQ(mj::RunningTotal[0], 350);
  // Lines and chest gold are used up by the settlement; left standing, they would be shown and
  // paid again with the next hand.
  EXPECT_EQ(mj::ChestGold[0], 0);
  EXPECT_TRUE(mj::PropScoreLines[0].empty());
  EXPECT_EQ(mj::Score().State[1].ForeColor(), (plat::Color{0, 0, 0}));

  OpenTable();
  mj::PropScoreLines[2] = "甲00000255|乙00065280";
  SettleHand({300, -100, -100, -100});
  EXPECT_EQ(mj::Score().State[2].ForeColor(), (plat::Color{0, 255, 0})) << "the last valid colour";
}

TEST_F(HandEndTest, FastModeCountsDownFromThreeWatchModeNotAtAllAndAMinimisedTableHidesTheBoard) {
  struct Case {
    const char* what;
    int fast, watch;
    bool minimised;
    bool countdown;
    // Compared just where countdown is true, so the 0 of watch mode is a filler.
    int from;
  };
  const Case cases[] = {
      {"normal", 0, 0, false, true, 15},
      {"fast mode", -1, 0, false, true, 3},
      {"watch mode", 0, -1, false, false, 0},
      {"minimised", 0, 0, true, true, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenTable();
    mj::FastMode = c.fast;
    mj::WatchMode = c.watch;
    if (c.minimised) form->SetWindowState(plat::kWindowMinimized);
    // Forgets whatever was raised earlier, so the comparison covers the settlement alone.
    screen.raised.clear();
    SettleHand({100, -100, 0, 0});
    EXPECT_EQ(screen.raised, c.minimised ? std::vector<std::string>{} : std::vector<std::string>{"Score"})
        << "shown in front";
    EXPECT_EQ(bool(mj::ContinueCountdownOn), c.countdown);
    if (c.countdown) {
      EXPECT_EQ(mj::Countdown, c.from);
    }
    // The text is the same in each case, whether the counter starts at 3, at 15 or not at all.
    EXPECT_EQ(form->Sysmsg[1].List(0), "游戏将在15秒内开始");
    EXPECT_EQ(mj::Score().Visible(), !c.minimised);
    EXPECT_EQ(mj::Score().State[0].ListCount() > 0, true) << "filled either way";
  }
}

TEST_F(HandEndTest, TheHandIsSavedAndReloadsLineByLine) {
  OpenTable();
  mj::HandNumber = 1;
  SettleHand({300, -100, -100, -100});
  const auto first = Lines(0);
  const auto firstFinal = Lines(5);
  // Moves on to another hand, so the reload has to go by the number passed in and not by the
  // current one.
  mj::HandNumber = 2;
  // One line in list 0 and sixty in the others: the reload must both add missing lines and remove
  // surplus ones, whatever the lists held before.
  mj::Score().State[0].Clear();
  mj::Score().State[0].AddItem("short");
  for (int i = 1; i <= 7; ++i) {
    mj::Score().State[i].Clear();
    for (int j = 0; j < 60; ++j) mj::Score().State[i].AddItem("many");
  }
  mj::LoadHandRecord(1);
  // Lines come back without their leading blanks; an all-blank line as " ".
  std::vector<std::string> expected;
  // Applies the same change to the remembered lines: an indented total loses its blank, and an
  // empty line becomes a single blank.
  for (const std::string& l : first) {
    const std::string t = plat::Trim(l);
    expected.push_back(t.empty() ? " " : t);
  }
  EXPECT_EQ(Lines(0), expected) << "a shorter list grows";
  EXPECT_EQ(Lines(5), firstFinal) << "a longer list shrinks";
  EXPECT_EQ(mj::Score().State[0].ForeColor(), (plat::Color{0, 0, 0}));

  // Opened in binary, since the check concerns the exact bytes, line ends included.
  const std::string raw = [&] {
    std::ifstream in(folder_ / "info.qr", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }();
  EXPECT_NE(raw.find("[juNum:1]\r\n"), std::string::npos);
  // The literal is split before 1000 because a hex escape takes every hex digit that follows;
  // joined, the digits would be read as part of \xBA. The bytes are the sheet's first line in GBK.
  EXPECT_NE(raw.find("count( 0 )( 0 )=\xB3\xF5\xCA\xBC\xA3\xBA"
                     "1000\r\n"),
            std::string::npos)
      << "GBK, CRLF";
  EXPECT_NE(raw.find("name( 2 )=\xCD\xE6\xBC\xD2"
                     "2\r\n"),
            std::string::npos);
}

// A long history (some 2.4 KB a hand) passes 1 MiB after about 450 hands:
// the hand that crosses that mark and every hand after it are saved, and every
// older hand still reloads.
TEST_F(HandEndTest, ALongHistoryKeepsEveryHand) {
  struct Case {
    const char* what;
    int hands;  // saved before
  };
  const Case cases[] = {{"the hand that crosses 1 MiB", 430}, {"a history of 6 MB", 2600}};
  // Each line names its hand, list and position, so a line fetched from the wrong section cannot
  // pass for the right one. The dots give the records their bulk.
  auto savedLine = [](int hand, int i, int j) {
    return "第" + std::to_string(hand) + "局 " + std::to_string(i) + "/" + std::to_string(j) + std::string(70, '.');
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenTable();
    {
      std::string text;
      for (int hand = 1; hand <= c.hands; ++hand) {
        text += "[juNum:" + std::to_string(hand) + "]\r\n";
        for (int i = 0; i <= 7; ++i) {
          text += "count( " + std::to_string(i) + " )=3\r\n";
          for (int j = 0; j < 3; ++j)
            text += "count( " + std::to_string(i) + " )( " + std::to_string(j) + " )=" + savedLine(hand, i, j) + "\r\n";
        }
      }
      // The history is written straight to the file in the saved format, which spares settling
      // thousands of hands; it has to be GBK like the real one.
      const std::vector<uint8_t> gbk = plat::Utf8ToGbk(text);
      std::ofstream(folder_ / "info.qr", std::ios::binary | std::ios::trunc)
          .write(reinterpret_cast<const char*>(gbk.data()), static_cast<std::streamsize>(gbk.size()));
    }
    mj::HandNumber = c.hands + 1;
    SettleHand({300, -100, -100, -100});
    // Copied before the lists are cleared, so the match after loading cannot come from lines still
    // standing on the board.
    const auto saved = Lines(5);
    EXPECT_GT(std::filesystem::file_size(folder_ / "info.qr"), std::size_t{1} << 20);
    for (int i = 0; i <= 7; ++i) mj::Score().State[i].Clear();
    mj::LoadHandRecord(c.hands + 1);
    EXPECT_EQ(Lines(5), saved) << "the new hand";
    // First, middle and last of the older hands, so that a loss at either end of the file shows.
    for (int hand : {1, c.hands / 2, c.hands}) {
      mj::LoadHandRecord(hand);
      // An assertion and not an expectation, because the next line indexes the third entry.
      ASSERT_EQ(Lines(7).size(), 3u) << hand;
      EXPECT_EQ(Lines(7)[2], savedLine(hand, 7, 2)) << hand;
    }
  }
}

// The section's keys, their spelling and their order: names and faces seat by
// seat, each list's count followed by its lines (count( i )( j ) is line j of
// list i), then the four colours as signed 32-bit numbers (blue x 65536 +
// green x 256 + red).
TEST_F(HandEndTest, TheHandHistoryKeysAndTheirOrder) {
  OpenTable();
  for (int r = 0; r <= 3; ++r) {
    mj::ScoreHead[r].name = "p" + std::to_string(r);
    mj::ScoreHead[r].PicIndex = std::to_string(10 + r);
  }
  mj::ScoreForm& board = mj::Score();
  // The lists differ in length and two are empty, so swapped list and line numbers in a key, or a
  // list left out, change the output.
  const std::vector<std::vector<std::string>> lists = {{"a0", "a1"}, {"b0", "b1", "b2"}, {}, {"d0"}, {"e0"}, {"f0"},
                                                       {},           {"h0", "h1"}};
  for (int i = 0; i <= 7; ++i) {
    board.State[i].Clear();
    for (const std::string& line : lists[static_cast<std::size_t>(i)]) board.State[i].AddItem(line);
  }
  board.State[0].SetForeColor({0, 0, 0});
  board.State[1].SetForeColor({255, 0, 0});
  board.State[2].SetForeColor({0, 255, 0});
  // Three different parts reveal a swapped byte order: 3 x 65536 + 2 x 256 + 1 = 197121.
  board.State[3].SetForeColor({1, 2, 3});
  mj::SaveHandRecord(5);
  const std::string raw = [&] {
    std::ifstream in(folder_ / "info.qr", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }();
  // The whole file is compared, so an extra or misplaced key fails too. An empty list still writes
  // its count of 0, which a reload needs.
  EXPECT_EQ(raw,
            "[juNum:5]\r\n"
            "name( 0 )=p0\r\nPicIndex( 0 )=10\r\nname( 1 )=p1\r\nPicIndex( 1 )=11\r\n"
            "name( 2 )=p2\r\nPicIndex( 2 )=12\r\nname( 3 )=p3\r\nPicIndex( 3 )=13\r\n"
            "count( 0 )=2\r\ncount( 0 )( 0 )=a0\r\ncount( 0 )( 1 )=a1\r\n"
            "count( 1 )=3\r\ncount( 1 )( 0 )=b0\r\ncount( 1 )( 1 )=b1\r\ncount( 1 )( 2 )=b2\r\n"
            "count( 2 )=0\r\n"
            "count( 3 )=1\r\ncount( 3 )( 0 )=d0\r\n"
            "count( 4 )=1\r\ncount( 4 )( 0 )=e0\r\n"
            "count( 5 )=1\r\ncount( 5 )( 0 )=f0\r\n"
            "count( 6 )=0\r\n"
            "count( 7 )=2\r\ncount( 7 )( 0 )=h0\r\ncount( 7 )( 1 )=h1\r\n"
            "count( 0 ) ForeColor=0\r\ncount( 1 ) ForeColor=255\r\ncount( 2 ) ForeColor=65280\r\n"
            "count( 3 ) ForeColor=197121\r\n");

  // Read back by the same keys from a file written by hand: line j of list i.
  {
    // Replaces the saved file with a section that has no names, faces or colours; the lists must
    // load without them.
    std::ofstream out(folder_ / "info.qr", std::ios::binary | std::ios::trunc);
    out << "[juNum:6]\r\ncount( 0 )=1\r\ncount( 0 )( 0 )=x\r\ncount( 1 )=3\r\ncount( 1 )( 0 )=u\r\n"
           "count( 1 )( 1 )=v\r\ncount( 1 )( 2 )=w\r\ncount( 2 )( 1 )=not this\r\ncount( 2 )=0\r\n"
           "count( 3 )=0\r\ncount( 4 )=0\r\ncount( 5 )=0\r\ncount( 6 )=0\r\ncount( 7 )=0\r\n";
  }
  mj::LoadHandRecord(6);
  EXPECT_EQ(Lines(0), (std::vector<std::string>{"x"}));
  EXPECT_EQ(Lines(1), (std::vector<std::string>{"u", "v", "w"}));
  // The count rules, not the presence of keys: a line keyed to list 2 exists, but with a count of
  // 0 it is not taken.
  EXPECT_TRUE(Lines(2).empty());
}

TEST_F(HandEndTest, AnUnknownHandOrADamagedCountLoadsNothingFromThereOn) {
  struct Case {
    const char* what;
    std::string count1;  // the saved count of list 1
    int hand;
    bool list0Loaded;
  };
  // Hand 3 is the one saved. An unknown number must leave the board untouched, while a damaged
  // count for list 1 stops the load there, after list 0 has been replaced. 99999999999 is a
  // number, but too large for a 32-bit count.
  const Case cases[] = {
      {"hand 0", "2", 0, false},
      {"a hand never saved", "2", 7, false},
      {"a huge count", "99999999999", 3, true},
      {"a negative count", "-5", 3, true},
      {"a count that is no number", "abc", 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenTable();
    {
      std::ofstream out(folder_ / "info.qr", std::ios::binary | std::ios::trunc);
      out << "[juNum:3]\r\ncount( 0 )=1\r\ncount( 0 )( 0 )=saved\r\ncount( 1 )=" << c.count1
          << "\r\ncount( 1 )( 0 )=x\r\ncount( 1 )( 1 )=y\r\n";
    }
    for (int i = 0; i <= 7; ++i) mj::Score().State[i].AddItem("kept");
    // A colour other than black, so a load that went on to the colours and reset them would show.
    mj::Score().State[1].SetForeColor({255, 0, 0});
    mj::LoadHandRecord(c.hand);
    EXPECT_EQ(Lines(0), std::vector<std::string>{c.list0Loaded ? "saved" : "kept"});
    // The old line survives even though the file holds lines x and y for this list: the count has
    // to be checked before the list is cleared.
    EXPECT_EQ(Lines(1), std::vector<std::string>{"kept"});
    EXPECT_EQ(mj::Score().State[1].ForeColor(), (plat::Color{255, 0, 0})) << "colours stay";
  }
}

// Rows are added only for settled hands, while hand numbers count every hand:
// a row reopens the hand it was made for, not the hand of its position.
TEST_F(HandEndTest, AGameRecordRowReopensItsOwnHandAfterADrawnHand) {
  OpenTable();
  mj::HandNumber = 1;
  SettleHand({300, -100, -100, -100});
  mj::ResetTableState();  // as every hand start does
  mj::HandNumber = 2;     // ends with four zero results: no row
  for (int seat : {kEast, kSouth, kWest, kNorth}) Result(seat, 0);
  mj::ResetTableState();
  mj::HandNumber = 3;
  SettleHand({-600, 200, 200, 200});
  mj::HeroForm& hero = mj::Hero();
  // Three hands played but two rows, so row index 1 belongs to hand 3. Taking the position plus
  // one would open hand 2.
  ASSERT_EQ(hero.Num.ListCount(), 2);
  for (int i = 0; i <= 7; ++i) mj::Score().State[i].Clear();
  hero.Grade[2].SetListIndex(1);
  // Selecting in one seat's column carries the selection to the number list and to the other
  // column checked, so a double click finds its hand from any of them.
  hero.Grade_MouseDown(2);
  EXPECT_EQ(hero.Num.ListIndex(), 1);
  EXPECT_EQ(hero.Grade[0].ListIndex(), 1);
  hero.Grade_DblClick(2);
  EXPECT_EQ(Lines(4), std::vector<std::string>{"最终分:-600金币"}) << "hand 3, not hand 2";
  EXPECT_TRUE(mj::Score().Visible());
  // A board already shown comes to the front.
  screen.raised.clear();
  hero.Num_DblClick();
  EXPECT_EQ(screen.raised, std::vector<std::string>{"Score"});
  // No row selected: nothing is loaded, the board is still shown.
  mj::Score().Hide();
  // -1 means no selection; it must not be used as an index into the hands behind the rows.
  hero.Num.SetListIndex(-1);
  hero.Num_DblClick();
  EXPECT_TRUE(mj::Score().Visible());
}

TEST_F(HandEndTest, TheBoardButtonsCentreAndToggleTheirBoards) {
  OpenTable();
  form->Move(3000, 1500, 15360, 11520);
  mj::ToggleHandRecordBoard();
  EXPECT_TRUE(mj::Score().Visible());
  // The board is centred over the table window and not the screen: 3000 + (15360 - 9705) / 2 =
  // 5827.5. Dividing by 2.0 keeps the half.
  EXPECT_EQ(mj::Score().Left(), 3000 + (15360 - 9705) / 2.0);
  EXPECT_EQ(mj::Score().Top(), 1500 + (11520 - 7065) / 2.0);
  mj::ToggleHandRecordBoard();
  EXPECT_FALSE(mj::Score().Visible());
  mj::ToggleGameRecordBoard();
  EXPECT_TRUE(mj::Hero().Visible());
  EXPECT_EQ(mj::Hero().Left(), 3000 + (15360 - 9825) / 2.0);
  // The board's own image button hides it as well, so closing does not depend on the toggle.
  mj::Hero().Image1_Click(1);
  EXPECT_FALSE(mj::Hero().Visible());
}

// Each board's name labels hold a name of five characters at their font and
// end before the next column's face.
TEST_F(HandEndTest, TheBoardsShowWholeNamesWithinTheirColumns) {
  OpenTable();
  const std::string name = "爱丽丝与猫";
  // Holds references to the real controls, so one loop can check both boards.
  struct Board {
    const char* what;
    plat::Form& form;
    plat::ControlArray<plat::Label>& ids;
    plat::ControlArray<plat::Image>& faces;
  } boards[] = {{"hand record board", mj::Score(), mj::Score().ID, mj::Score().Tou},
                {"game record board", mj::Hero(), mj::Hero().ID, mj::Hero().Tou}};
  for (Board& b : boards) {
    for (int i = 0; i <= 3; ++i) {
      SCOPED_TRACE(std::string(b.what) + " column " + std::to_string(i));
      plat::Label& id = b.ids[i];
      id.SetCaption(name);
      // Text is measured in pixels and control widths are in units of 15 to the pixel, hence the
      // factor.
      EXPECT_GE(id.Width(), plat::TextSizePx(id.Font(), name).width * 15);
      // The fourth column has no face to its right, so its limit is the edge of the form.
      const double end = i < 3 ? b.faces[i + 1].Left() : b.form.Width();
      EXPECT_LE(id.Left() + id.Width(), end);
    }
  }
}

}  // namespace
