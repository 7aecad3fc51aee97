// The scheduler's channels beyond sending and receiving (data/scheduler_state.h),
// each an enable flag (-1 on) and a tick counter, and the state the channels
// read: the shared countdown, the reply state, the hold rules, the link flag.
#pragma once

#include <string>

#include "data/message_frame.h"
#include "platform/numbers.h"

namespace mj {

// Connect and log in (period 4 ticks).
extern plat::Int16 ConnectOn;
extern plat::Int16 ConnectTicks;
// True once the connect channel has told the lobby about the current attempt.
extern bool ConnectNoticePosted;
// Reply countdown and continue countdown (20 ticks, one second each).
extern plat::Int16 ReplyCountdownOn;
extern plat::Int16 ReplyCountdownTicks;
extern plat::Int16 ContinueCountdownOn;
extern plat::Int16 ContinueCountdownTicks;
// Connection watchdog (2 ticks).
extern plat::Int16 WatchdogOn;
extern plat::Int16 WatchdogTicks;
// Speech-balloon timeout (40 ticks); the balloon element last shown.
extern plat::Int16 BalloonOn;
extern plat::Int16 BalloonTicks;
extern plat::Int16 BalloonIndex;

// Receive-channel runs without a dispatched frame while a hand is played.
extern plat::Int32 SilentRuns;
// The seconds shown in the countdown digits; shared by both countdowns.
extern plat::Int16 Countdown;
// -1: the running reply countdown belongs to a prompt of the own seat.
extern plat::Int16 OwnPrompt;
// 0 no reply yet, 1 a claim or the pass was handled, 2 a claim is being handled, 3 timed out.
extern plat::Int16 ReplyState;
// Reply timeouts in a row, and the number after which the boss key is pressed
// for the player (0: never).
extern plat::Int16 TimeoutCount;
extern plat::Int16 AutoBossLimit;
// -1 while the server link is up; the two countdowns run only then.
extern plat::Int16 ServerLinkUp;

// The plug-in frames held back by the send channel until the hand start.
extern plat::Int16 HoldPropArm;
extern plat::Int16 HoldPropArm2;
extern MessageFrame HeldPropFrame;
extern MessageFrame HeldPropFrame2;

// The seat shuffle shown when the next hand is requested.
extern plat::Int16 ShufflePending;
extern plat::Int16 ShuffleAllowed;
extern plat::Int16 ShuffleRunning;
extern std::string AdPageUrl;

// The plug-in host's per-hand chest countdown and drawn-hand flag.
extern plat::Int16 PropDrawnHand;
extern plat::Int16 ChestTicks;
extern plat::Int16 ChestCountdown;
extern plat::Int16 ChestPicked;

// Everything above off, zero and empty.
void ResetSchedulerChannels();

}  // namespace mj
