/*
 * Pins down the number rules of the platform layer: halves round to the even neighbour, narrow
 * integers throw instead of wrapping, and text becomes a number either leniently or strictly. The
 * last test holds fixed arrays to their declared bounds. Refusals arrive as RuntimeError, whose
 * code is checked where the kind matters.
 */
#include <gtest/gtest.h>

#include "platform/fixed_array.h"
#include "platform/numbers.h"

using namespace plat;

TEST(Numbers, ScaledStoresRoundHalvesToEven) {
  struct Case {
    double design;
    int16_t stored;
  } cases[] = {{48, 38}, {36, 28}, {16, 12}, {1024, 800}, {41, 32}, {-16, -12}, {0.5 / 0.78125, 0}};
  for (const auto& c : cases) {
    // 48 * 0.78125 is 37.5 and stores 38, while 16 * 0.78125 is 12.5 and stores 12: a tie goes to
    // the even side.
    Int16 v = c.design * 0.78125;
    EXPECT_EQ(v, c.stored) << c.design;
  }
  EXPECT_EQ(RoundHalfEven(2.5), 2);
  EXPECT_EQ(RoundHalfEven(3.5), 4);
  EXPECT_EQ(RoundHalfEven(-2.5), -2);
  EXPECT_EQ(RoundHalfEven(2.4999), 2);
}

TEST(Numbers, CheckedIntegersRaiseOverflow) {
  Int16 a = 32767;
  EXPECT_THROW(++a, RuntimeError);
  EXPECT_EQ(a, 32767);  // the failed store left the old value
  EXPECT_THROW(Int16{40000}, RuntimeError);
  // A tie between 32767 and 32768 goes to the even 32768, which is out of range.
  EXPECT_THROW(Int16{32767.5}, RuntimeError);
  Int16 b = -32768;
  EXPECT_THROW(b -= 1, RuntimeError);
  Byte c = 255;
  EXPECT_THROW(c += 1, RuntimeError);
  Int32 d = Int16{-5};
  EXPECT_EQ(d, -5);
  try {
    Int16 e = 70000;
    (void)e;
    FAIL();
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code(), ErrorCode::Overflow);
  }
}

TEST(Numbers, IntegerDivisionTruncatesTowardZero) {
  EXPECT_EQ(IntDiv(7, 2), 3);
  EXPECT_EQ(IntDiv(-7, 2), -3);
  EXPECT_EQ(IntDiv(7, -2), -3);
  EXPECT_THROW(IntDiv(1, 0), RuntimeError);
}

TEST(Numbers, LeadingNumberReadsWhatItCan) {
  // Blanks are skipped even between digits, so "1 2 3" reads as 123; &H marks hexadecimal, where
  // 1F is 16 + 15.
  struct Case {
    const char* text;
    double value;
  } cases[] = {{"12abc", 12},  {"  3.5x", 3.5}, {"-4", -4},   {"abc", 0},  {"", 0},
               {"1 2 3", 123}, {"&H1F", 31},    {"2.6", 2.6}, {".5", 0.5}, {"1e3", 1000}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(LeadingNumber(c.text), c.value) << c.text;
}

TEST(Numbers, StrictConversionsRejectWhatIsNotANumber) {
  EXPECT_EQ(StrictInt16(" 42 "), 42);
  EXPECT_EQ(StrictInt16("2.5"), 2);
  for (const char* bad : {"", " ", "12a", "a12", "1 2"}) {
    try {
      StrictInt16(bad);
      ADD_FAILURE() << "accepted \"" << bad << "\"";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.code(), ErrorCode::TypeMismatch) << bad;
    }
  }
  EXPECT_THROW(StrictInt16("32768"), RuntimeError);
  EXPECT_EQ(StrictPort("65535"), 65535);
  // Ports use the unsigned range, so this passes although StrictInt16 refuses it.
  EXPECT_EQ(StrictPort("32768"), 32768);
  EXPECT_EQ(StrictPort("0"), 0);
  EXPECT_THROW(StrictPort("65536"), RuntimeError);
  EXPECT_THROW(StrictPort("-1"), RuntimeError);
  EXPECT_THROW(StrictPort(""), RuntimeError);
}

TEST(FixedArrays, IndexOutsideTheBoundsRaises) {
  FixedArray<int, 1, 3> a;
  a[1] = 5;
  a[3] = 7;
  EXPECT_EQ(a[1] + a[3], 12);
  EXPECT_THROW(a[0], RuntimeError);
  EXPECT_THROW(a[4], RuntimeError);
  // Both bounds are inclusive, which makes (3, 16) the last element.
  FixedArray2<int, 0, 3, 0, 16> m;
  m(3, 16) = 9;
  EXPECT_EQ(m(3, 16), 9);
  EXPECT_THROW(m(4, 0), RuntimeError);
  EXPECT_THROW(m(0, -1), RuntimeError);
  try {
    a[9] = 1;
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code(), ErrorCode::SubscriptOutOfRange);
  }
}
