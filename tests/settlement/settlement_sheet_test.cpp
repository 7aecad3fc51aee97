// The settlement sheet pass by pass: opening lines, drawn hand, hand types,
// dealer, discarder and self-draw lines, and the gang payments by kind, dealer
// and source, worked out without overflow.
#include "settlement/settlement_sheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "data/gang_records.h"
#include "data/hand_results.h"
#include "data/player_info.h"
#include "data/seat_record.h"
#include "settlement/hand_end_fixture.h"

namespace {

using namespace testsupport;
using Texts = std::vector<std::string>;

// Each test fills the shared settlement tables by hand, runs ShowSettlementDetail and compares the
// text it appends to the State list of each seat. In SettlementMatrix the row is the seat; column
// 0 holds the hand type, 1 the multiple a seat pays on a self-draw, 2 the gang factor, 6 the
// discarder mark, 10 the self-draw mark and 11 the room base in hundreds. Dealer and DrawnHand are
// flags set with -1.
class SettlementSheetTest : public HandEndFixture {
 protected:
  void SetUp() override {
    HandEndFixture::SetUp();
    OpenTable();
    Fresh();
  }
  // Empty gang tables and lists, room base 100, no dealer.
  void Fresh() {
    mj::SettlementMatrix.Fill(0);
    mj::GangRecord.Fill(0);
    mj::GangPayRecord.Fill(0);
    mj::AddedGangRecord.Fill(0);
    mj::GangInGangRecord.Fill(0);
    // The sheet appends to these lists, so lines of an earlier case would otherwise stay in front
    // of the next one's.
    for (int i = 0; i <= 7; ++i) mj::Score().State[i].Clear();
    for (int i = 0; i <= 3; ++i) {
      mj::SettlementMatrix(i, 11) = 1;  // room base 100
      mj::SeatRecord[i].Dealer = 0;
    }
  }
  void Dealer(int seat) { mj::SeatRecord[seat].Dealer = -1; }
  // The lines after the separator (the gang passes).
  Texts GangLines(int seat) {
    mj::ShowSettlementDetail();
    const Texts all = mj::Score().State[seat].Items();
    // The first separator counts: after two calls without a Clear, the result also contains the
    // whole second sheet.
    auto it = std::find(all.begin(), all.end(), " -------------------  ");
    return Texts(it + 1, all.end());
  }
};

TEST_F(SettlementSheetTest, OpeningLinesAndHandTypes) {
  struct Case {
    int type;
    const char* line;  // nullptr: no hand-type line
  };
  // Codes combine: 65 is 64 plus 1 and shows both names, 18 is 16 plus 2. A bare 64 still gets a
  // line, a bare 16 gets none. Type 0 expects an empty line, which takes a place in the list,
  // unlike the nullptr rows.
  const Case cases[] = {
      {0, ""},
      {1, "       屁胡"},
      {16, nullptr},
      {32, nullptr},
      {64, "抢杠"},
      {65, "抢杠       屁胡"},
      {72, nullptr},
      {18, "杠开    一条龙 x2"},
      {19, "杠开    清一色 x2"},
      {12, "清一色超超豪华七对 x32"},
      {15, nullptr},
      {-3, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // Only seat 1 is cleared and compared; the other seats' lists keep growing through the loop.
    mj::Score().State[1].Clear();
    mj::SettlementMatrix(1, 0) = c.type;
    // The points are printed as they stand, 8 as 8金币, not multiplied by the room base.
    mj::WinPoints[1] = 8;
    mj::ShowSettlementDetail();
    Texts expected{"初始：1000", "   房间底金： 100 金币"};
    if (c.line) expected.push_back(c.line);
    for (const char* l : {" ", " 胡牌得分： 8金币", " -------------------  "}) expected.push_back(l);
    EXPECT_EQ(mj::Score().State[1].Items(), expected);
  }
}

TEST_F(SettlementSheetTest, DealerDiscarderAndSelfDrawLines) {
  Dealer(0);
  mj::SettlementMatrix(2, 0) = 1;  // the top seat won on the left seat's discard
  mj::SettlementMatrix(1, 6) = 1;
  mj::ShowSettlementDetail();
  // Index 2 is the hand-type line, empty here, which puts the dealer line at 3 and the discard
  // line at 4.
  EXPECT_EQ(mj::Score().State[0].List(3), "         庄家 x2");
  EXPECT_EQ(mj::Score().State[0].List(4), " ") << "a loser who did not discard";
  EXPECT_EQ(mj::Score().State[2].List(4), "         吃炮");
  EXPECT_EQ(mj::Score().State[1].List(4), "         点炮 x2") << "no filler for the discarder";
  // Two opening lines, hand type, dealer place, discarder line, points and separator make seven;
  // an extra filler would make eight.
  EXPECT_EQ(mj::Score().State[1].ListCount(), 7);

  for (int type : {3, 18}) {
    SCOPED_TRACE(type);
    for (int i = 0; i <= 7; ++i) mj::Score().State[i].Clear();
    // Removes the discard win set up above. The room bases go with it and are set again, now 2 for
    // 200金币.
    mj::SettlementMatrix.Fill(0);
    for (int i = 0; i <= 3; ++i) mj::SettlementMatrix(i, 11) = 2;
    mj::SettlementMatrix(3, 0) = type;
    mj::SettlementMatrix(3, 10) = 1;
    // 3 times the base of 200 gives the 600金币 expected below.
    mj::SettlementMatrix(1, 1) = 3;  // the left seat pays three times the base
    mj::ShowSettlementDetail();
    const Texts winner = mj::Score().State[3].Items();
    const bool selfDrawPays = type != 18;  // a win on a gang's replacement tile pays no self-draw
    EXPECT_EQ(std::count(winner.begin(), winner.end(), "         自摸 x2"), selfDrawPays ? 1 : 0);
    const Texts payer = mj::Score().State[1].Items();
    EXPECT_EQ(std::count(payer.begin(), payer.end(), " 自摸：600金币"), selfDrawPays ? 1 : 0);
  }
}

TEST_F(SettlementSheetTest, ADrawnHandWritesTheMarkAndNoGangLines) {
  mj::DrawnHand = -1;
  // A complete concealed gang is on record, so the missing gang lines can only come from the drawn
  // hand.
  mj::GangRecord(0, 19) = 5;
  mj::GangRecord(0, 20) = 4;
  mj::ShowSettlementDetail();
  for (int i = 0; i <= 3; ++i) {
    EXPECT_EQ(mj::Score().State[i].List(2), "      黄庄");
    EXPECT_EQ(mj::Score().State[i].Items().back(), " -------------------  ");
  }
}

TEST_F(SettlementSheetTest, GangPaymentsByKindDealerAndSource) {
  struct Case {
    const char* what;
    int dealer;
    std::function<void()> gangs;
    Texts seat0, seat1, seat2, seat3;
  };
  // With base 100, a concealed gang costs each payer 200 and an exposed or added gang costs its
  // one source 300. Where the dealer makes or pays, that is multiplied by one plus a gang factor;
  // the cases give the two sides different factors to show whose is used.
  const Case cases[] = {
      {"the dealer's concealed gang, gang factors 1",
       0,
       [] {
         // Columns 19 and 20 hold the rank and suit of a concealed gang: 5 and 4 print as 5万.
         mj::GangRecord(0, 19) = 5;
         mj::GangRecord(0, 20) = 4;
         // Each payer owes 200 times (1 + 1) = 400, and the dealer collects 1200.
         for (int i = 1; i <= 3; ++i) mj::SettlementMatrix(i, 2) = 1;
       },
       {" 5万 暗杠：1200金币"},
       {" 5万 暗杠：-400金币"},
       {" 5万 暗杠：-400金币"},
       {" 5万 暗杠：-400金币"}},
      {"a non-dealer's concealed gang",
       1,
       [] {
         mj::GangRecord(2, 19) = 7;
         mj::GangRecord(2, 20) = 1;
         // The maker's factor prices the dealer's share alone: 200 times (1 + 2) = 600. The other
         // two pay 200 each, 1000 in all.
         mj::SettlementMatrix(2, 2) = 2;
       },
       {" 白板 暗杠：-200金币"},
       {" 白板 暗杠：-600金币"},
       {" 白板 暗杠：1000金币"},
       {" 白板 暗杠：-200金币"}},
      {"the dealer's exposed gang priced with the payer's factor",
       0,
       [] {
         mj::GangPayRecord(0, 1) = kWest;  // the top seat
         mj::GangRecord(0, 1) = 3;
         mj::GangRecord(0, 2) = 8;
         // The maker's 5 must stay out: the payer's 1 gives 300 times (1 + 1) = 600, while 5 would
         // give 1800.
         mj::SettlementMatrix(0, 2) = 5;
         mj::SettlementMatrix(2, 2) = 1;
       },
       {" 3筒 杠：600金币"},
       {"  "},
       {" 3筒 点杠：-600金币"},
       {"  "}},
      {"the dealer's added gang priced with its own factor",
       0,
       [] {
         // An added gang keeps source, rank and suit in one row; an exposed gang has its source in
         // GangPayRecord and its tile in GangRecord.
         mj::AddedGangRecord(0, 1) = kNorth;  // the right seat
         mj::AddedGangRecord(0, 2) = 9;
         mj::AddedGangRecord(0, 3) = 2;
         mj::SettlementMatrix(0, 2) = 2;
         mj::SettlementMatrix(3, 2) = 7;
       },
       {" 9条 回头杠：900金币"},
       {"  "},
       {"  "},
       {" 9条 回头杠：-900金币"}},
      {"a non-dealer's exposed gang paid by the dealer, priced with the maker's factor",
       0,
       [] {
         mj::GangPayRecord(1, 1) = kEast;  // the own seat, the dealer
         mj::GangRecord(1, 1) = 4;
         mj::GangRecord(1, 2) = 2;
         mj::SettlementMatrix(1, 2) = 2;
         // The dealer's 5 would give 1800; the maker's 2 gives 300 times (1 + 2) = 900.
         mj::SettlementMatrix(0, 2) = 5;
       },
       {" 4条 点杠：-900金币"},
       {" 4条 杠：900金币"},
       {"  "},
       {"  "}},
      {"a non-dealer's exposed gang paid by a non-dealer: the base alone",
       0,
       [] {
         mj::GangPayRecord(1, 1) = kNorth;
         mj::GangRecord(1, 1) = 4;
         mj::GangRecord(1, 2) = 2;
         mj::SettlementMatrix(1, 2) = 2;
         mj::SettlementMatrix(3, 2) = 5;
       },
       {"  "},
       {" 4条 杠：300金币"},
       {"  "},
       {" 4条 点杠：-300金币"}},
      {"a non-dealer's added gang whose source is the dealer",
       3,
       [] {
         mj::AddedGangRecord(2, 1) = kNorth;  // the right seat, the dealer
         mj::AddedGangRecord(2, 2) = 6;
         mj::AddedGangRecord(2, 3) = 8;
         mj::SettlementMatrix(2, 2) = 3;
         mj::SettlementMatrix(3, 2) = 9;
       },
       {"  "},
       {"  "},
       {" 6筒 回头杠：1200金币"},
       {" 6筒 回头杠：-1200金币"}},
      {"a concealed gang within a gang: twice the base times the non-dealers' factors and 3",
       0,
       [] {
         // The columns are kind, source, rank and suit; kind 2 prints as 暗杠 and kind 1 as 回头杠.
         mj::GangInGangRecord(3, 1) = 2;
         mj::GangInGangRecord(3, 2) = kWest;  // the top seat
         mj::GangInGangRecord(3, 3) = 1;
         mj::GangInGangRecord(3, 4) = 1;
         // Factors 1, 2 and 3 give 200 times (1 + 2 + 3 + 3) = 1800, all paid by the source seat.
         for (int i = 1; i <= 3; ++i) mj::SettlementMatrix(i, 2) = i;
         mj::SettlementMatrix(0, 2) = 7;  // the dealer's factor is not in it
       },
       {" "},
       {" "},
       {" 东风 暗杠(杠中杠)：-1800金币"},
       {" 东风 暗杠(杠中杠)：1800金币", " "}},
      {"a gang on a gang with the maker as source",
       0,
       [] {
         mj::GangInGangRecord(1, 1) = 1;
         // Maker and source share a list here, and just the credit of 300 is expected in it, with
         // no debit line.
         mj::GangInGangRecord(1, 2) = kSouth;  // the left seat itself
         mj::GangInGangRecord(1, 3) = 2;
         mj::GangInGangRecord(1, 4) = 4;
       },
       {" "},
       {" 2万 回头杠(杠中杠)：300金币", " "},
       {" "},
       {" "}},
      {"a source seat code that names no seat",
       0,
       [] {
         mj::GangPayRecord(0, 1) = 3;
         mj::AddedGangRecord(0, 1) = 16;
         mj::GangInGangRecord(0, 1) = 2;
         mj::GangInGangRecord(0, 2) = 5;
       },
       {},
       {},
       {},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Has to run before Dealer and the case's own setup, because it clears the dealer marks and
    // every table they write.
    Fresh();
    Dealer(c.dealer);
    c.gangs();
    mj::ShowSettlementDetail();
    const Texts* expected[4] = {&c.seat0, &c.seat1, &c.seat2, &c.seat3};
    for (int i = 0; i <= 3; ++i) {
      const Texts all = mj::Score().State[i].Items();
      auto it = std::find(all.begin(), all.end(), " -------------------  ");
      EXPECT_EQ(Texts(it + 1, all.end()), *expected[i]) << "seat " << i;
    }
    mj::SeatRecord[c.dealer].Dealer = 0;
  }
}

// A room base of 1,000 takes a concealed gang beyond 16 bits.
TEST_F(SettlementSheetTest, LargeRoomBasesDoNotOverflow) {
  Dealer(0);
  for (int i = 0; i <= 3; ++i) {
    // The base is 100000, so each payer owes 200000 times (1 + 3) = 800000 and the dealer collects
    // 2400000.
    mj::SettlementMatrix(i, 11) = 1000;
    mj::SettlementMatrix(i, 2) = 3;
  }
  mj::GangRecord(0, 19) = 1;
  mj::GangRecord(0, 20) = 8;
  EXPECT_EQ(GangLines(0), Texts{" 1筒 暗杠：2400000金币"});
  // This second call appends another sheet, so only the last line is compared; the first sheet's
  // lines keep their indexes.
  EXPECT_EQ(GangLines(1).back(), " 1筒 暗杠：-800000金币");
  EXPECT_EQ(mj::Score().State[0].List(1), "   房间底金： 100000 金币");
}

}  // namespace
