/*
 * Checks the table's helper functions mainly by running rows of input and expected output through
 * them. The two pauses are told apart by a callback posted to the fixture's loop: SleepSeconds
 * leaves it pending until DoEvents, while WaitSeconds runs it during the wait. Wrapping, padding
 * and length are tried with both ASCII and Chinese text because they count different things:
 * columns, characters and GBK bytes. MinPositiveWealth takes no argument and reads the global
 * SeatWealth, so the test fills that first.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "data/player_info.h"
#include "platform/errors.h"
#include "platform/timer.h"
#include "support/game_fixture.h"
#include "table/general_helpers.h"

using namespace mj;

class GeneralHelpersTest : public testsupport::GameFixture {};

TEST_F(GeneralHelpersTest, SleepRoundsToWholeMillisecondsAndHandlesNothing) {
  // 0.0625 s is exactly 62.5 ms and must give 62, so a half is not simply rounded up; about 1.5 ms
  // must give 2, so the fraction is not cut off either.
  struct Case {
    float seconds;
    int64_t ms;
  } cases[] = {{0.4f, 400}, {0.0625f, 62}, {1.0f, 1000}, {0.0f, 0}, {0.0015f, 2}};
  for (const auto& c : cases) {
    bool handled = false;
    loop.Post([&] { handled = true; });
    const int64_t before = loop.blockedMs();
    SleepSeconds(c.seconds);
    EXPECT_EQ(loop.blockedMs() - before, c.ms) << c.seconds;
    EXPECT_FALSE(handled);
    // Runs the posted callback while the local it refers to is still alive.
    plat::DoEvents();
  }
  EXPECT_THROW(SleepSeconds(3e6f), plat::RuntimeError);  // milliseconds beyond 32 bits
}

TEST_F(GeneralHelpersTest, WaitHandlesEventsAndTimersUntilTheTimeHasPassed) {
  plat::Timer t(100);
  int ticks = 0;
  t.OnTimer = [&] { ++ticks; };
  t.SetEnabled(true);
  bool handled = false;
  loop.Post([&] { handled = true; }, 250);
  const int64_t start = plat::NowMs();
  WaitSeconds(0.5f);
  EXPECT_TRUE(handled);
  // The ticks fall at 100, 200, 300, 400 and 500 ms; the last one counts because the wait ends
  // only after 500 ms have passed.
  EXPECT_EQ(ticks, 5);
  EXPECT_GT(plat::NowMs() - start, 500);
  EXPECT_LE(plat::NowMs() - start, 502);
  t.SetEnabled(false);
}

TEST_F(GeneralHelpersTest, WaitOfZeroHandlesEventsOnceAndNegativeReturnsAtOnce) {
  bool handled = false;
  loop.Post([&] { handled = true; });
  const int64_t start = plat::NowMs();
  WaitSeconds(0);
  EXPECT_TRUE(handled);
  EXPECT_GT(plat::NowMs(), start);

  handled = false;
  loop.Post([&] { handled = true; });
  const int64_t at = plat::NowMs();
  WaitSeconds(-1);
  EXPECT_FALSE(handled);
  EXPECT_EQ(plat::NowMs(), at);
}

TEST_F(GeneralHelpersTest, WrappedTextLines) {
  // A line closes once its width reaches the limit, so a wide character may overrun it: 43 narrow
  // letters and one Chinese character make 45 columns on a line of 44. The leading space is not
  // counted, and a zero character ends the text.
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {std::string(50, 'a'), {" " + std::string(44, 'a'), " " + std::string(6, 'a')}},
      {std::string(43, 'b') + "中", {" " + std::string(43, 'b') + "中"}},
      {std::string("\0abc", 4), {}},
      {"", {}},
      {"ab\0cd", {" ab"}},
      {"中文中文", {" 中文中文"}},
  };
  // A literal with an embedded zero needs its length.
  cases[4].text = std::string("ab\0cd", 5);
  for (const auto& c : cases) {
    plat::ListBox list("Text1");
    AddWrappedText(list, c.text, 44);
    EXPECT_EQ(list.Items(), c.lines) << c.text;
  }
  plat::ListBox narrow("Text1");
  AddWrappedText(narrow, "中文字", 4);  // 2 + 2 reaches the width; then the rest
  EXPECT_EQ(narrow.Items(), (std::vector<std::string>{" 中文", " 字"}));
}

TEST_F(GeneralHelpersTest, NarrowCharactersAndPadding) {
  EXPECT_TRUE(IsNarrowChar("A"));
  EXPECT_TRUE(IsNarrowChar("Ab中"));  // only the first character counts
  EXPECT_FALSE(IsNarrowChar("中"));
  EXPECT_THROW(IsNarrowChar(""), plat::RuntimeError);
  EXPECT_EQ(PadRight("abc", 12), std::string(9, ' ') + "abc");
  EXPECT_EQ(PadRight("abc", 2), "abc");
  EXPECT_EQ(PadRight("中文", 4), "  中文");  // characters, not columns
  EXPECT_THROW(PadRight("x", 40000), plat::RuntimeError);
}

TEST_F(GeneralHelpersTest, MinPositiveWealth) {
  struct Case {
    int32_t w[4];
    int32_t expected;
  } cases[] = {{{0, 500, 200, -1}, 200}, {{300, 500, 200, 0}, 200}, {{0, 0, 0, 0}, 0},
               {{-5, -1, -2, -3}, 0},    {{700, 0, 0, 0}, 700},     {{0, 0, 0, 9}, 9}};
  for (const auto& c : cases) {
    for (int i = 0; i < 4; ++i) SeatWealth[i] = c.w[i];
    EXPECT_EQ(MinPositiveWealth(), c.expected);
  }
}

TEST_F(GeneralHelpersTest, PartsBetweenBars) {
  using Parts = std::vector<std::string>;
  // Empty parts are kept, so n bars give n + 1 parts, and an empty text gives one empty part.
  const std::pair<std::string, Parts> cases[] = {
      {"", {""}}, {"one", {"one"}}, {"a|b|c", {"a", "b", "c"}}, {"|a|", {"", "a", ""}}, {"a||b", {"a", "", "b"}},
  };
  for (const auto& [text, parts] : cases) EXPECT_EQ(mj::SplitAtBars(text), parts) << '"' << text << '"';
}

TEST_F(GeneralHelpersTest, GbkLengthCountsDoubleByteCharactersTwice) {
  struct Case {
    const char* text;
    int units;
  } cases[] = {{"", 0}, {"abc", 3}, {"金币", 4}, {"a金b", 4}, {"请选择一个宝箱打开", 18}, {"€", 1}};
  for (const Case& c : cases) EXPECT_EQ(mj::GbkLength(c.text), c.units) << c.text;
}
