#include <gtest/gtest.h>

#include <functional>
#include <ios>
#include <new>

#include "platform/errors.h"
#include "platform/event_loop.h"
#include "platform/timer.h"
#include "support/virtual_platform.h"

using testsupport::PlatformFixture;

class TimerTest : public PlatformFixture {};

TEST_F(TimerTest, EnablingRestartsTheInterval) {
  plat::Timer t(100);
  std::vector<int64_t> fired;
  t.OnTimer = [&] { fired.push_back(plat::NowMs()); };
  const int64_t start = plat::NowMs();
  t.SetEnabled(true);
  loop.Advance(60);
  t.SetEnabled(true);  // restart: the next tick is 100 ms from here, not 40
  loop.Advance(60);
  EXPECT_TRUE(fired.empty());
  loop.Advance(45);
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_EQ(fired[0], start + 160);
  t.SetInterval(300);  // a new interval restarts it as well
  loop.Advance(299);
  EXPECT_EQ(fired.size(), 1u);
  loop.Advance(1);
  EXPECT_EQ(fired.size(), 2u);
}

TEST_F(TimerTest, TicksMissedDuringABlockingSleepFireOnce) {
  plat::Timer t(50);
  int ticks = 0;
  t.OnTimer = [&] { ++ticks; };
  t.SetEnabled(true);
  plat::BlockThread(1000);  // twenty intervals pass without any tick
  EXPECT_EQ(ticks, 0);
  plat::DoEvents();
  EXPECT_EQ(ticks, 1);
  plat::DoEvents();
  EXPECT_EQ(ticks, 1);
  loop.Advance(50);
  EXPECT_EQ(ticks, 2);
}

TEST_F(TimerTest, BlockingSleepHandlesNoEvent) {
  bool handled = false;
  loop.Post([&] { handled = true; });
  plat::BlockThread(400);
  EXPECT_FALSE(handled);
  EXPECT_EQ(loop.blockedMs(), 400);
  plat::DoEvents();
  EXPECT_TRUE(handled);
}

TEST_F(TimerTest, SwitchedOffInItsOwnHandlerItDoesNotFireAgain) {
  plat::Timer t(10);
  int ticks = 0;
  t.OnTimer = [&] {
    ++ticks;
    t.SetEnabled(false);
  };
  t.SetEnabled(true);
  loop.Advance(200);
  EXPECT_EQ(ticks, 1);
}

TEST_F(TimerTest, ATimerEnabledInsideANestedWaitFiresInsideTheWait) {
  plat::Timer outer(50), inner(30);
  std::vector<std::string> trace;
  inner.OnTimer = [&] {
    trace.push_back("inner@" + std::to_string(plat::NowMs()));
    inner.SetEnabled(false);
  };
  outer.OnTimer = [&] {
    outer.SetEnabled(false);
    trace.push_back("outer-start");
    inner.SetEnabled(true);
    plat::HandleEventsUntil(plat::NowMs() + 100);  // a wait loop inside a handler
    trace.push_back("outer-end");
  };
  const int64_t t0 = plat::NowMs();
  outer.SetEnabled(true);
  loop.Advance(200);
  ASSERT_EQ(trace.size(), 3u);
  EXPECT_EQ(trace[0], "outer-start");
  EXPECT_EQ(trace[1], "inner@" + std::to_string(t0 + 80));
  EXPECT_EQ(trace[2], "outer-end");
}

TEST_F(TimerTest, WaitingDoesNotSpin) {
  // Waiting 10 s with one 1 s timer running wakes about ten times, not thousands.
  plat::Timer t(1000);
  int ticks = 0;
  t.OnTimer = [&] { ++ticks; };
  t.SetEnabled(true);
  const int before = loop.processCalls();
  loop.Advance(10000);
  EXPECT_EQ(ticks, 10);
  EXPECT_LE(loop.processCalls() - before, 25);
}

TEST_F(TimerTest, AnErrorEscapingATimerEndsTheProcess) {
  plat::Timer t(10);
  t.OnTimer = [] { throw plat::RuntimeError(plat::ErrorCode::Overflow, "boom"); };
  t.SetEnabled(true);
  try {
    loop.Advance(20);
    FAIL() << "the process did not end";
  } catch (const testsupport::ProcessEnded& e) {
    EXPECT_EQ(e.code, 6);
  }
  t.SetEnabled(false);
}

// Whatever a handler throws, the process ends through its clean-ups: an
// exception of the standard library (a file that cannot be read, a failed
// allocation) never escapes an entry point to abort the program.
TEST_F(TimerTest, AnyExceptionOutOfAHandlerEndsTheProcessOrderly) {
  const std::function<void()> throwers[] = {
      [] { throw std::bad_alloc(); },
      [] { throw std::ios_base::failure("read error"); },
      [] { plat::RaiseOverflow(); },
  };
  for (const auto& thrower : throwers) {
    bool ended = false;
    try {
      plat::RunHandler(thrower);
    } catch (const testsupport::ProcessEnded&) {
      ended = true;
    }
    EXPECT_TRUE(ended);
  }
}
