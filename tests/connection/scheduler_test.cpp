// The scheduler tick on virtual time: which frame goes out or is dispatched at
// which tick, the hold rules, the countdowns, the watchdog and the keep-alive.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "connection/frame_codec.h"
#include "connection/scheduler.h"
#include "connection/scheduler_for_tests.h"
#include "data/hand_results.h"
#include "data/hand_state.h"
#include "data/scheduler_channels.h"
#include "data/scheduler_state.h"
#include "data/seat_record.h"
#include "data/send_queue.h"
#include "data/sound_options.h"
#include "data/startup_state.h"
#include "platform/text.h"
#include "platform/window_messages.h"
#include "support/table_client_fixture.h"
#include "table/general_helpers.h"
#include "window/talk_form.h"

using testsupport::PlayerLine;

namespace {

// Length of one scheduler tick in virtual milliseconds. The tests give times as multiples of it,
// so 20 * kTick is one second, which is also one step of the countdowns, and 40 * kTick is the two
// seconds a balloon stays up.
constexpr int kTick = 50;

// Builds a 272-byte frame that is zero except for the code in byte 3, the seat in byte 6 and the
// first value in bytes 8 and 9, high byte first. A value0 of 1032 (0x0408) gives byte 8 = 4 and
// byte 9 = 8.
std::vector<uint8_t> Frame(int code, int seat = 0, int value0 = 0) {
  std::vector<uint8_t> f(272, 0);
  f[3] = static_cast<uint8_t>(code);
  f[6] = static_cast<uint8_t>(seat);
  f[8] = static_cast<uint8_t>((value0 >> 8) & 0xFF);
  f[9] = static_cast<uint8_t>(value0 & 0xFF);
  return f;
}

// Reads the code byte of each whole frame in a run of sent bytes. The loop stops once fewer than
// 272 bytes are left, so 600 bytes would give two codes and the 56 left over would go unreported;
// tests that care about the exact length check the size instead.
std::vector<int> Codes(const std::vector<uint8_t>& bytes) {
  std::vector<int> out;
  for (std::size_t at = 0; at + 272 <= bytes.size(); at += 272) out.push_back(bytes[at + 3]);
  return out;
}

// Runs the client on the fixture's virtual clock and notes each dispatched frame with its time and
// seat. Tests reach the scheduler through its global channel flags, where -1 means on and 0 means
// off, and move time only with loop.Advance.
class SchedulerTest : public testsupport::TableClientFixture {
 protected:
  void SetUp() override {
    TableClientFixture::SetUp();
    // The hook captures this fixture, so it must not outlive it; TearDown clears it first. Tests
    // that need other bookkeeping assign their own hook over this one, and then dispatched is
    // filled only if their hook does it.
    mj::TickDispatchHook = [this](mj::InfoRecord& rec) { dispatched.push_back({rec.code, loop.NowMs(), rec.seatBit}); };
    ASSERT_FALSE(Load(PlayerLine()));
    // Taken right after loading, this is the origin of the tick grid: NextTick and the dispatch
    // times that are compared exactly assume ticks at start + n * 50.
    start = loop.NowMs();
  }
  void TearDown() override {
    mj::TickDispatchHook = nullptr;
    TableClientFixture::TearDown();
  }
  // Accepts the connection and runs until the login frame went out.
  void Connect() {
    // Four ticks are enough for the connect channel to look at the socket and send the login
    // frame. That frame is then drained, so what a test later finds in the socket comes from its
    // own actions. A failed assertion here returns only from this helper, not from the calling
    // test.
    LastSocket().Accept();
    loop.Advance(4 * kTick);
    ASSERT_EQ(mj::LoginSent, -1);
    LastSocket().TakeSent();
  }
  // Virtual time of the next tick after now.
  int64_t NextTick() { return start + ((loop.NowMs() - start) / kTick + 1) * kTick; }

  // One dispatched frame, with its time in virtual milliseconds. The seat has a default so that a
  // hook may record just the code and the time, as the nested-tick test does.
  struct Dispatched {
    int code;
    int64_t at;
    int seat = 0;
  };
  std::vector<Dispatched> dispatched;
  int64_t start = 0;
};

// Pins the hand-over between two channels: three ticks pass without a look at the socket, the
// fourth finds it connected, sends the login frame, switches the connect channel off and the
// watchdog on. The last twenty ticks show that the finished channel does not send again.
TEST_F(SchedulerTest, TheLoginFrameGoesOutWholeOnceConnected) {
  loop.Advance(3 * kTick);
  EXPECT_EQ(mj::ConnectOn, -1);
  LastSocket().Accept();
  loop.Advance(kTick);  // the connect channel's fourth tick
  const std::vector<uint8_t> sent = LastSocket().TakeSent();
  ASSERT_EQ(sent.size(), 272u);
  for (int i = 0; i < 272; ++i) ASSERT_EQ(sent[static_cast<std::size_t>(i)], mj::LoginFrame[i]) << i;
  EXPECT_EQ(mj::ConnectOn, 0);
  EXPECT_EQ(mj::WatchdogOn, -1);
  loop.Advance(20 * kTick);
  EXPECT_TRUE(LastSocket().sent().empty()) << "the login frame is sent once";
}

// Twelve ticks are three runs of the connect channel on a socket that is still connecting. Each
// must leave the channel on and the login unsent, so that the first run after the connection is
// accepted can still send it.
TEST_F(SchedulerTest, ASlowConnectionIsLookedAtAgainOnEachRun) {
  loop.Advance(12 * kTick);
  EXPECT_EQ(mj::ConnectOn, -1);
  EXPECT_EQ(mj::LoginSent, 0);
  EXPECT_TRUE(form->TimerBong.Enabled());
  LastSocket().Accept();
  loop.Advance(4 * kTick);
  EXPECT_EQ(mj::LoginSent, -1);
  EXPECT_EQ(LastSocket().TakeSent().size(), 272u);
}

// A refusal has to end the connect channel without stopping the timer that drives the other
// channels. The bound on loop passes comes from 4 + 100 = 104 ticks at no more than three passes
// each, 312 in total; a handler that waited for the socket in a loop would exceed it.
TEST_F(SchedulerTest, ARefusedConnectionSwitchesTheChannelOffAndTheTickGoesOn) {
  LastSocket().Refuse();
  const int callsBefore = loop.processCalls();
  loop.Advance(4 * kTick);
  EXPECT_EQ(mj::ConnectOn, 0);
  EXPECT_EQ(mj::LoginSent, 0);
  EXPECT_EQ(LastSocket().State(), plat::kSockClosed);
  EXPECT_TRUE(form->TimerBong.Enabled());
  // The loop only wakes for the ticks: no waiting in a circle.
  loop.Advance(100 * kTick);
  EXPECT_LE(loop.processCalls() - callsBefore, 3 * 104);
  EXPECT_TRUE(LastSocket().sent().empty());
}

// A frame that meets an empty ring is taken on the second tick after the tick that preceded it,
// and the ones behind it follow at one per tick. Three frames arriving 10 ms after tick T are
// therefore dispatched at T + 100, T + 150 and T + 200.
TEST_F(SchedulerTest, ReceivedFramesAreDispatchedOnePerTick) {
  Connect();
  struct Case {
    const char* what;
    int frames;
    int64_t offset;              // arrival after a tick, in ms
    std::vector<int64_t> ticks;  // dispatch ticks after the arrival's tick
  };
  const Case cases[] = {
      {"three frames at once go on three consecutive ticks", 3, 10, {2, 3, 4}},
      {"a single frame goes two ticks after its arrival", 1, 25, {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dispatched.clear();
    const int64_t tick = NextTick();
    // Moves to a point between two ticks, so it is never in doubt whether the data came before or
    // after a tick that is due at the same moment.
    loop.Advance(tick - loop.NowMs() + c.offset);
    std::vector<uint8_t> bytes;
    for (int i = 0; i < c.frames; ++i) {
      auto f = Frame(30 + i);
      bytes.insert(bytes.end(), f.begin(), f.end());
    }
    LastSocket().PeerSend(bytes);
    // Ten ticks cover the longest case, and they also empty the ring. The next case depends on
    // that, since its timing is that of an arrival into an empty ring.
    loop.Advance(10 * kTick);
    ASSERT_EQ(dispatched.size(), c.ticks.size());
    for (std::size_t i = 0; i < c.ticks.size(); ++i) {
      EXPECT_EQ(dispatched[i].code, 30 + static_cast<int>(i));
      EXPECT_EQ(dispatched[i].at, tick + c.ticks[i] * kTick);
    }
  }
}

// Data that keeps arriving less than two ticks apart: only an arrival into an
// empty ring zeroes the receive counter, so every frame is still taken at one
// per tick, in order, and the ring never fills up and ends the client.
TEST_F(SchedulerTest, FramesArrivingFasterThanTwoTicksApartAreAllTakenInOrder) {
  Connect();
  struct Case {
    const char* what;
    int code;
    double intervalMs;
  };
  const Case cases[] = {
      {"a frame every 50 ms", 30, 50.0},
      {"chat at 18 lines a second", 19, 1000.0 / 18},
  };
  constexpr int kSeconds = 60;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // For the 50 ms case this gives 60 * 1000 / 50 = 1200 frames, long enough for a backlog to
    // build up if frames were taken more slowly than they arrive.
    const int count = static_cast<int>(kSeconds * 1000 / c.intervalMs);
    std::vector<int64_t> arrivals;
    std::vector<std::pair<int, int64_t>> taken;  // sequence number, tick
    // Replaces the fixture's hook for this case and writes into locals of the loop body. The next
    // case installs its own hook before it moves time, and TearDown clears the last one, so no
    // dispatch runs with references to a finished case.
    mj::TickDispatchHook = [&](mj::InfoRecord&) {
      taken.push_back({std::stoi(plat::GbkFieldToUtf8(&mj::Msg[mj::kPayloadAt], 8)), loop.NowMs()});
    };
    mj::Talk().Text1.Clear();
    const int64_t first = NextTick() + 10;
    try {
      for (int i = 0; i < count; ++i) {
        // Each arrival is worked out from the first one instead of from the one before, so
        // rounding does not add up. With the chat interval of 55.56 ms, frame 1 comes at first +
        // 55 and frame 2 at first + 111.
        const int64_t at = first + static_cast<int64_t>(i * c.intervalMs);
        loop.Advance(at - loop.NowMs());
        auto f = Frame(c.code, 2);
        const std::string number = std::to_string(i);
        std::copy(number.begin(), number.end(), f.begin() + mj::kPayloadAt);
        LastSocket().PeerSend(f);
        arrivals.push_back(at);
      }
      loop.Advance(10 * kTick);
    } catch (const testsupport::ProcessEnded&) {
      FAIL() << "the client ended after " << taken.size() << " of " << arrivals.size() << " frames";
    }
    // The count is asserted before the loop below indexes taken by frame number; a lost frame must
    // fail here and not read past the end.
    ASSERT_EQ(taken.size(), static_cast<std::size_t>(count));
    int64_t longestWait = 0;
    for (int i = 0; i < count; ++i) {
      ASSERT_EQ(taken[static_cast<std::size_t>(i)].first, i) << "out of order";
      longestWait =
          std::max(longestWait, taken[static_cast<std::size_t>(i)].second - arrivals[static_cast<std::size_t>(i)]);
    }
    // Two ticks at most after its arrival, as a frame into an empty ring.
    EXPECT_LE(longestWait, 2 * kTick);
    if (c.code == 19) {
      // The log keeps the newest of them, in order.
      const std::vector<std::string> log = mj::Talk().Text1.Items();
      // The log may hold fewer lines than were sent, so the expected oldest line is worked out:
      // with count lines sent and kept lines left, numbering from 0, it carries the number count -
      // kept.
      const int kept = std::min(count, mj::kChatLogMaxLines);
      ASSERT_EQ(log.size(), static_cast<std::size_t>(kept));
      EXPECT_EQ(log.front(), " " + std::to_string(count - kept));
      EXPECT_EQ(log.back(), " " + std::to_string(count - 1));
    }
  }
}

// Queuing a frame switches the send channel on, but a run that finds the socket unconnected
// switches it off again and leaves the frame in the ring. Connecting does not restart it; the next
// SendInfo does. Frames then go out oldest first, one per tick: 16, then 17.
TEST_F(SchedulerTest, AFrameQueuedWhileDisconnectedGoesOutWithTheNextQueuedFrame) {
  mj::InfoRecord rec;
  rec.code = 16;
  mj::SendInfo(rec);
  loop.Advance(kTick);
  EXPECT_EQ(mj::SendOn, 0) << "the socket is not connected yet";
  Connect();
  EXPECT_TRUE(LastSocket().sent().empty()) << "the frame waits in the ring";
  rec.code = 17;
  mj::SendInfo(rec);
  loop.Advance(kTick);
  EXPECT_EQ(Codes(LastSocket().TakeSent()), std::vector<int>{16});
  loop.Advance(kTick);
  EXPECT_EQ(Codes(LastSocket().TakeSent()), std::vector<int>{17});
  loop.Advance(3 * kTick);
  EXPECT_EQ(mj::SendOn, 0);
}

// The kind in the case names is value0 divided by 8: 1032 is 129, 3088 is 386 and 1040 is 130. The
// last case is 1032 with the top bit added, and it must not count as kind 129. An arm works once:
// holding a frame clears it, so the loop sets both arms again for each case.
TEST_F(SchedulerTest, PluginFramesAreHeldByTheirArms) {
  Connect();
  struct Case {
    const char* what;
    int value0;
    int arm1, arm2, inGame;
    bool sent;
    int held;  // 0 none, 1 HeldPropFrame, 2 HeldPropFrame2
  };
  const Case cases[] = {
      {"kind 129 with its arm", 1032, -1, 0, 0, false, 1},
      {"kind 129 without its arm", 1032, 0, -1, 0, true, 0},
      {"kind 386 with its arm between hands", 3088, 0, -1, 0, false, 2},
      {"kind 386 during a hand", 3088, 0, -1, -1, true, 0},
      {"another kind", 1040, -1, -1, 0, true, 0},
      {"a value with its top bit set", 0x8408, -1, -1, 0, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mj::HoldPropArm = c.arm1;
    mj::HoldPropArm2 = c.arm2;
    mj::InGame = c.inGame;
    // Both holders are cleared because the checks tell a held frame by its code, 45 in byte 3; a
    // frame left by an earlier case would look like a new one.
    mj::HeldPropFrame.Fill(0);
    mj::HeldPropFrame2.Fill(0);
    auto bytes = Frame(45, 0, c.value0);
    mj::MessageFrame frame;
    for (int i = 0; i < 272; ++i) frame[i] = bytes[static_cast<std::size_t>(i)];
    mj::SendRawMessage(frame);
    loop.Advance(2 * kTick);
    EXPECT_EQ(LastSocket().TakeSent().size(), c.sent ? 272u : 0u);
    EXPECT_EQ(mj::HeldPropFrame[3], c.held == 1 ? 45 : 0);
    EXPECT_EQ(mj::HeldPropFrame2[3], c.held == 2 ? 45 : 0);
    if (c.held == 1) {
      EXPECT_EQ(mj::HoldPropArm, 0);
    }
    if (c.held == 2) {
      EXPECT_EQ(mj::HoldPropArm2, 0);
    }
  }
}

// Held player-left frames are set aside in order: the frames behind them (the
// result and settlement frames that end the hold) still come through, and
// the held ones follow once the hold ends, before anything newer.
TEST_F(SchedulerTest, PlayerLeftFramesAreSetAsideWhileHeldAndFollowInOrder) {
  Connect();
  mj::SeatRecord[0].SeatCode = 8;
  mj::HoldCode21 = -1;
  auto bytes = Frame(21, 2);
  // The ring now holds 21 from seat 2, 17, 21 from seat 4 and 17. Two held frames with different
  // seats, each followed by an ordinary one, show both that the hold does not block the ring and
  // that the order of the held frames is kept.
  for (auto part : {Frame(17), Frame(21, 4), Frame(17)}) bytes.insert(bytes.end(), part.begin(), part.end());
  LastSocket().PeerSend(bytes);
  loop.Advance(20 * kTick);
  ASSERT_EQ(dispatched.size(), 2u);
  EXPECT_EQ(dispatched[0].code, 17);
  EXPECT_EQ(dispatched[1].code, 17);
  EXPECT_EQ(mj::ReceiveWaitingBytes(), 0);
  EXPECT_EQ(mj::HeldPlayerLeftFrames.size(), 2u);
  EXPECT_TRUE(form->TimerKeepAlive.Enabled()) << "another seat left";
  // Ending the hold and then sending a newer frame tests the order of the two sources. The list
  // dispatched is not cleared, so entries 2 to 4 are the held seats 2 and 4 followed by code 5.
  mj::HoldCode21 = 0;
  LastSocket().PeerSend(Frame(5));
  loop.Advance(10 * kTick);
  ASSERT_EQ(dispatched.size(), 5u);
  EXPECT_EQ(dispatched[2].code, 21);
  EXPECT_EQ(dispatched[2].seat, 2);
  EXPECT_EQ(dispatched[3].code, 21);
  EXPECT_EQ(dispatched[3].seat, 4);
  EXPECT_EQ(dispatched[4].code, 5);
  EXPECT_TRUE(mj::HeldPlayerLeftFrames.empty());
}

class ReplyCountdownTest : public SchedulerTest {
 protected:
  // Starts the countdown as a prompt would, but from a chosen number. The link flag is needed
  // because the countdown stands still while the link is down, and the tick count starts at 0 so
  // that the first number changes after a full 20 ticks.
  void StartCountdown(int from) {
    mj::ServerLinkUp = -1;
    mj::Countdown = from;
    mj::ReplyCountdownOn = -1;
    mj::ReplyCountdownTicks = 0;
    form->Time_Img.SetVisible(true);
    form->Number.SetVisible(true);
  }
};

// From 8 the sign shows 7 and 6 in green, then 5 down to 0 in red with a sound each. Reaching 0 is
// not yet the timeout: ReplyState is still 0 there, and only the next 20 ticks set it to 3, count
// the timeout and restore the reply limit.
TEST_F(ReplyCountdownTest, CountsDownInGreenThenRedWithATickSoundAndTimesOut) {
  mj::OwnPrompt = -1;
  mj::ReplyState = 0;
  StartCountdown(8);
  const plat::Color green{0, 255, 0}, red{255, 0, 0};
  for (int shown = 7; shown >= 0; --shown) {
    SCOPED_TRACE(shown);
    // Cleared for each number, so that the first recorded call belongs to the second being
    // checked.
    sound.calls.clear();
    loop.Advance(20 * kTick);
    EXPECT_EQ(form->Number.Caption(), std::to_string(shown));
    EXPECT_EQ(form->Number.ForeColor(), shown < 6 ? red : green);
    const bool ticked = !sound.calls.empty() && sound.calls[0].what == "play" &&
                        sound.calls[0].path == mj::SoundPath[6] && !sound.calls[0].loop;
    EXPECT_EQ(ticked, shown < 6);
  }
  EXPECT_EQ(mj::ReplyState, 0);
  loop.Advance(20 * kTick);
  EXPECT_EQ(mj::ReplyState, 3);
  EXPECT_EQ(mj::ReplyCountdownOn, 0);
  EXPECT_EQ(mj::Countdown, mj::ReplyLimit);
  EXPECT_EQ(mj::TimeoutCount, 1);
  EXPECT_FALSE(form->Time_Img.Visible());
  EXPECT_FALSE(form->Number.Visible());
}

// What happens at zero depends on who was asked. With a claim in hand (state 2) the countdown
// stays on at 0; another seat's prompt just ends; the own prompt in boss mode ends with state 3
// but is not counted as a timeout. Forty ticks let the zero case come round twice.
TEST_F(ReplyCountdownTest, AtZeroItWaitsForAReplyInHandAndEndsQuietlyForAnotherSeat) {
  struct Case {
    const char* what;
    int ownPrompt, replyState, bossMode;
    bool stillOn;
    int timeouts;
    int replyAfter;
  };
  const Case cases[] = {
      {"a claim being handled", -1, 2, 0, true, 0, 2},
      {"another seat's prompt", 0, 0, 0, false, 0, 0},
      {"own prompt in boss mode", -1, 1, -1, false, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mj::OwnPrompt = c.ownPrompt;
    mj::ReplyState = c.replyState;
    mj::BossMode = c.bossMode;
    mj::TimeoutCount = 0;
    StartCountdown(0);
    loop.Advance(40 * kTick);
    EXPECT_EQ(mj::ReplyCountdownOn != 0, c.stillOn);
    EXPECT_EQ(mj::TimeoutCount, c.timeouts);
    EXPECT_EQ(mj::ReplyState, c.replyAfter);
    EXPECT_EQ(mj::Countdown, c.stillOn ? 0 : static_cast<int>(mj::ReplyLimit));
  }
}

TEST_F(ReplyCountdownTest, NothingRunsWhileTheServerLinkIsDown) {
  mj::OwnPrompt = -1;
  StartCountdown(5);
  // StartCountdown raises the link flag, so it has to be lowered afterwards. The 60 ticks that
  // follow would otherwise take the number from 5 to 2.
  mj::ServerLinkUp = 0;
  loop.Advance(60 * kTick);
  EXPECT_EQ(mj::Countdown, 5);
}

// From 2 the countdown needs 40 ticks to show 0 and 20 more to end. Its end only queues the ready
// request, code 16 with a 1 in byte 15, so one further tick is needed before the socket has it.
TEST_F(SchedulerTest, TheContinueCountdownAsksForTheNextHand) {
  Connect();
  struct Case {
    const char* what;
    int pending, allowed;
    bool shuffle;
  };
  const Case cases[] = {
      {"no shuffle", 0, 0, false},
      {"a shuffle pending but not allowed", -1, 0, false},
      {"a shuffle pending and allowed", -1, -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set again for each case, because a shuffle leaves the own seat code at 0. The request still
    // carries seat 4 in byte 6 in that case, so it has to be built before the seat is cleared.
    mj::SeatRecord[0].SeatCode = 4;
    mj::NextHandPrepared = 0;
    mj::AnNiuPressed[2] = 0;
    mj::ShufflePending = c.pending;
    mj::ShuffleAllowed = c.allowed;
    form->ImgShuffle.SetVisible(false);
    form->TimerShuffle.SetEnabled(false);
    mj::ServerLinkUp = -1;
    mj::Countdown = 2;
    mj::ContinueCountdownOn = -1;
    mj::ContinueCountdownTicks = 0;
    loop.Advance(40 * kTick);
    EXPECT_EQ(form->Number.Caption(), "0");
    EXPECT_TRUE(LastSocket().TakeSent().empty());
    loop.Advance(20 * kTick + kTick);  // the countdown ends, the ready request goes next tick
    const std::vector<uint8_t> sent = LastSocket().TakeSent();
    ASSERT_EQ(sent.size(), 272u);
    EXPECT_EQ(sent[3], 16);
    EXPECT_EQ(sent[6], 4);
    EXPECT_EQ(sent[15], 1);
    EXPECT_EQ(mj::ContinueCountdownOn, 0);
    EXPECT_EQ(mj::NextHandPrepared, -1);
    EXPECT_EQ(mj::AnNiuPressed[2], -1);
    EXPECT_EQ(form->ImgShuffle.Visible(), c.shuffle);
    EXPECT_EQ(form->TimerShuffle.Enabled(), c.shuffle);
    if (c.shuffle) {
      EXPECT_EQ(form->TimerShuffle.Interval(), 300);
      EXPECT_EQ(form->LblShuffle.Caption(), mj::ShuffleText[0]);
      EXPECT_EQ(mj::ShufflePending, 0);
      EXPECT_EQ(mj::ShuffleRunning, -1);
      EXPECT_EQ(mj::SeatRecord[0].SeatCode, 0);
    } else {
      EXPECT_EQ(mj::ShufflePending, c.pending);
    }
  }
}

// The lobby window must exist for the whole test: without it a lost link ends the process, as the
// next test shows. With it, the watchdog stays on and the link flag stays up until g_bCanRecon is
// set; only then does it report the link as down and switch itself off.
TEST_F(SchedulerTest, TheWatchdogWaitsForALostLinkUntilReconnectionIsAllowed) {
  plat::MessageWindow lobby;
  ASSERT_TRUE(lobby.Bind(mj::LobbyWindowTitle));
  Connect();
  mj::ServerLinkUp = -1;
  LastSocket().PeerClose();
  loop.Advance(10 * kTick);
  EXPECT_EQ(mj::WatchdogOn, -1) << "reconnection not allowed: keeps looking";
  EXPECT_EQ(mj::ServerLinkUp, -1);
  mj::g_bCanRecon = -1;
  loop.Advance(2 * kTick);
  EXPECT_EQ(mj::WatchdogOn, 0);
  EXPECT_EQ(mj::ServerLinkUp, 0);
}

TEST_F(SchedulerTest, ALostLinkWithTheLobbyGoneEndsTheProcess) {
  Connect();
  LastSocket().PeerClose();
  EXPECT_THROW(loop.Advance(4 * kTick), testsupport::ProcessEnded);
}

// Nothing may go out by 4950 ms, and by 5050 ms there is one frame, the extra tick leaving time
// for the queued frame to be sent. Ten more seconds take in the marks at 10000 and 15000 ms, hence
// two frames.
TEST_F(SchedulerTest, KeepAliveGoesEveryFiveSecondsWithTheOwnSeat) {
  Connect();
  mj::SeatRecord[0].SeatCode = 2;
  form->TimerKeepAlive.SetEnabled(true);
  loop.Advance(5000 - kTick);
  EXPECT_TRUE(LastSocket().TakeSent().empty());
  loop.Advance(2 * kTick);
  std::vector<uint8_t> sent = LastSocket().TakeSent();
  ASSERT_EQ(Codes(sent), std::vector<int>{24});
  EXPECT_EQ(sent[6], 2);
  loop.Advance(10000);
  EXPECT_EQ(Codes(LastSocket().TakeSent()), (std::vector<int>{24, 24}));
  form->TimerKeepAlive.SetEnabled(false);
  loop.Advance(10000);
  EXPECT_TRUE(LastSocket().TakeSent().empty());
}

// BalloonIndex selects which Speak picture is hidden. After 39 ticks, 1950 ms, the balloon must
// still be there; the 40th completes two seconds and hides it together with its words.
TEST_F(SchedulerTest, TheBalloonIsHiddenAfterTwoSeconds) {
  mj::BalloonIndex = 1;
  mj::BalloonOn = -1;
  mj::BalloonTicks = 0;
  form->Speak[1].SetVisible(true);
  form->Words.SetVisible(true);
  loop.Advance(39 * kTick);
  EXPECT_TRUE(form->Speak[1].Visible());
  loop.Advance(kTick);
  EXPECT_FALSE(form->Speak[1].Visible());
  EXPECT_FALSE(form->Words.Visible());
}

// A handler that waits while the lobby's connect order switches the tick on:
// the ticks inside the wait must leave the next frame in the ring.
TEST_F(SchedulerTest, ATickInsideADispatchDoesNotTakeAFrame) {
  Connect();
  bool inside = false;
  bool nested = false;
  int codeAfterWait = 0;
  mj::TickDispatchHook = [&](mj::InfoRecord& rec) {
    if (inside) nested = true;
    dispatched.push_back({rec.code, loop.NowMs()});
    if (rec.code != 40) return;
    inside = true;
    form->TimerBong.SetEnabled(true);
    // The wait keeps the loop running for half a second, about ten ticks, while the dispatch of
    // code 40 is still on the stack. Afterwards mj::info must still hold 40; taking the next frame
    // meanwhile would have overwritten the shared record the handler is working with.
    mj::WaitSeconds(0.5f);
    codeAfterWait = mj::info.code;
    inside = false;
  };
  auto bytes = Frame(40);
  auto second = Frame(41);
  bytes.insert(bytes.end(), second.begin(), second.end());
  LastSocket().PeerSend(bytes);
  mj::InfoRecord rec;
  rec.code = 50;
  loop.Advance(3 * kTick);
  mj::SendInfo(rec);  // ticks inside the wait still send
  loop.Advance(20 * kTick);
  EXPECT_FALSE(nested);
  EXPECT_EQ(codeAfterWait, 40);
  ASSERT_EQ(dispatched.size(), 2u);
  EXPECT_EQ(dispatched[1].code, 41);
  EXPECT_EQ(Codes(LastSocket().TakeSent()), std::vector<int>{50});
}

}  // namespace

TEST_F(SchedulerTest, TheTickThatLeavesASilentTableEndsThereWithTheSchedulerOff) {
  plat::MessageWindow lobby;
  lobby.Bind("Quorrin山庄");
  Connect();
  mj::SeatRecord[0].SeatCode = 8;
  mj::InGame = -1;
  mj::HoldCode21 = -1;
  LastSocket().PeerSend(Frame(21, 2));
  loop.Advance(3 * kTick);
  ASSERT_TRUE(dispatched.empty()) << "held";
  // The next receive run is the 5,000th without a frame: the table is left,
  // which clears the hold; the frame must not reach the table just left.
  mj::SilentRuns = 4999;
  loop.Advance(3 * kTick);
  EXPECT_TRUE(dispatched.empty());
  EXPECT_FALSE(form->TimerBong.Enabled());
  EXPECT_EQ(mj::ReceiveOn, 0);
  loop.Advance(20 * kTick);
  EXPECT_TRUE(dispatched.empty());
}
