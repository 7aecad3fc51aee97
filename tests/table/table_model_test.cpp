/*
 * Checks the table model's seat arithmetic, its bit helpers, the reset of the table state and the
 * range checks on its tables. The seat and reset tests work directly on shared globals: they write
 * the state they need, call the function and look at the result. Seat codes are single bits, 1, 2,
 * 4 or 8, and RelativeSeat measures from the code in SeatRecord[0], so that has to be set first.
 */
#include <gtest/gtest.h>

#include "data/hand_results.h"
#include "data/hand_state.h"
#include "data/player_info.h"
#include "data/tile_flow_state.h"
#include "platform/errors.h"
#include "support/game_fixture.h"
#include "table/table_model.h"

using namespace mj;

class TableModelTest : public testsupport::GameFixture {};

// The result is the own bit number minus the other one, modulo 4. Own 8 and other 1 give 3 - 0 =
// 3; own 1 and other 8 give 0 - 3 = -3, which wraps to 1.
TEST_F(TableModelTest, RelativeSeatsAroundTheOwnSeat) {
  struct Case {
    uint8_t own, other;
    int relative;
  } cases[] = {{8, 4, 1}, {8, 2, 2}, {8, 1, 3}, {8, 8, 0}, {1, 8, 1}, {1, 4, 2}, {1, 2, 3}, {4, 8, 3}};
  for (const auto& c : cases) {
    SeatRecord[0].SeatCode = c.own;
    EXPECT_EQ(RelativeSeat(c.other), c.relative) << int(c.own) << "/" << int(c.other);
  }
}

// BitIndex gives the highest set bit, so 15 gives 3. An input of 0 gives 0, just as 1 does, so the
// result alone cannot tell them apart.
TEST_F(TableModelTest, BitIndexAndPowerOfTwo) {
  struct Case {
    uint8_t in, out;
  } bits[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {8, 3}, {15, 3}, {255, 7}};
  for (const auto& c : bits) EXPECT_EQ(BitIndex(c.in), c.out) << int(c.in);
  EXPECT_EQ(PowerOfTwo(0), 1);
  EXPECT_EQ(PowerOfTwo(3), 8);
  EXPECT_EQ(PowerOfTwo(7), 128);
  // 2 to the power 8 is 256, one more than a byte can hold. The catch is written out so that the
  // error code can be checked, and FAIL covers a call that returns.
  try {
    PowerOfTwo(8);
    FAIL();
  } catch (const plat::RuntimeError& e) {
    EXPECT_EQ(e.code(), plat::ErrorCode::Overflow);
  }
}

TEST_F(TableModelTest, ResetClearsTheHandButKeepsSeatsPositionsAndTiles) {
  // Fields the reset should clear start with values other than their reset ones, so a field it
  // misses shows up.
  for (int i = 0; i <= 3; ++i) {
    SeatRec& s = SeatRecord[i];
    s.name = "p" + std::to_string(i);
    s.SeatCode = PowerOfTwo(i);
    s.HandResult = 50;
    s.Dealer = -1;
    s.PileX = 100 + i;
    s.HandY = 200 + i;
    s.MeldEnd = 9;
    s.FirstConcealed = 10;
    s.ConcealedCount = 7;
    s.WildSetAside = 1;
    for (int k = 0; k <= 17; ++k) s.Slot[k] = {kSlotPeng, plat::Int16(17 + k % 3), plat::Int16(k)};
    SeatNames[i] = "n";
    HandFinal[i] = 9;
    SettlementMatrix(i, 16) = 4;
    SettlementMatrix(i, 3) = 5;
  }
  RevealedTiles(2, 5) = 33;
  RightDiscardImages[23] = 7;
  SetAsideImages(3, 7) = 2;
  Winner = 2;
  InGame = -1;
  MyTurn = -1;
  WildTile = 21;

  ResetTableState();

  for (int i = 0; i <= 3; ++i) {
    const SeatRec& s = SeatRecord[i];
    EXPECT_EQ(s.name, "p" + std::to_string(i));
    EXPECT_EQ(s.SeatCode, PowerOfTwo(i));
    EXPECT_EQ(s.PileX, 100 + i);
    EXPECT_EQ(s.HandY, 200 + i);
    EXPECT_EQ(s.HandResult, 0);
    EXPECT_EQ(s.Dealer, 0);
    EXPECT_EQ(s.MeldEnd, i == 0 ? 3 : 4);
    EXPECT_EQ(s.FirstConcealed, 4);
    EXPECT_EQ(s.ConcealedCount, 0);
    EXPECT_EQ(s.WildSetAside, 0);
    for (int k = 0; k <= 17; ++k) {
      EXPECT_EQ(s.Slot[k].state, kSlotEmpty);
      EXPECT_EQ(s.Slot[k].image, -1);
      EXPECT_EQ(s.Slot[k].tile, 17 + k % 3);  // tile codes are kept
    }
    EXPECT_EQ(SeatNames[i], "");
    EXPECT_EQ(HandFinal[i], 0);
    EXPECT_EQ(SettlementMatrix(i, 16), 0);
    EXPECT_EQ(SettlementMatrix(i, 3), 5);  // only the last column is cleared
  }
  EXPECT_EQ(RevealedTiles(2, 5), 0);
  EXPECT_EQ(RightDiscardImages[23], 0);
  EXPECT_EQ(SetAsideImages(3, 7), 0);
  EXPECT_EQ(Winner, -1);
  EXPECT_EQ(InGame, 0);
  EXPECT_EQ(MyTurn, 0);
  EXPECT_EQ(WildTile, -1);
  EXPECT_EQ(DrawFromHead, -1);
}

TEST_F(TableModelTest, SeatIndexesOutsideTheirRangeRaise) {
  EXPECT_THROW(SeatRecord[4], plat::RuntimeError);
  EXPECT_THROW(SeatRecord[0].Slot[18], plat::RuntimeError);
  // Zero is out of range here although (2, 5) is accepted above, so these indexes do not both
  // start at 0.
  EXPECT_THROW(RevealedTiles(0, 0), plat::RuntimeError);
}
