/*
 * Holds the globals through which the scheduler's channels keep their state between runs: on flags
 * with tick counts, reply and countdown values, two held frames, and the shuffle and chest values.
 * One function returns them all to zero, false or empty text.
 */
#include "data/scheduler_channels.h"

namespace mj {

plat::Int16 ConnectOn;
plat::Int16 ConnectTicks;
bool ConnectNoticePosted;
plat::Int16 ReplyCountdownOn;
plat::Int16 ReplyCountdownTicks;
plat::Int16 ContinueCountdownOn;
plat::Int16 ContinueCountdownTicks;
plat::Int16 WatchdogOn;
plat::Int16 WatchdogTicks;
plat::Int16 BalloonOn;
plat::Int16 BalloonTicks;
plat::Int16 BalloonIndex;

plat::Int32 SilentRuns;
plat::Int16 Countdown;
plat::Int16 OwnPrompt;
plat::Int16 ReplyState;
plat::Int16 TimeoutCount;
plat::Int16 AutoBossLimit;
plat::Int16 ServerLinkUp;

plat::Int16 HoldPropArm;
plat::Int16 HoldPropArm2;
// Both are full 272-byte frames with storage of their own, so a new frame written to Msg leaves
// them unchanged.
MessageFrame HeldPropFrame;
MessageFrame HeldPropFrame2;

plat::Int16 ShufflePending;
plat::Int16 ShuffleAllowed;
plat::Int16 ShuffleRunning;
std::string AdPageUrl;

plat::Int16 PropDrawnHand;
plat::Int16 ChestTicks;
plat::Int16 ChestCountdown;
plat::Int16 ChestPicked;

// Changes stored values only and stops no timer or window itself. A global added above needs its
// own line here, or it keeps its old value through a reset.
void ResetSchedulerChannels() {
  ConnectOn = 0;
  ConnectTicks = 0;
  ConnectNoticePosted = false;
  ReplyCountdownOn = 0;
  ReplyCountdownTicks = 0;
  ContinueCountdownOn = 0;
  ContinueCountdownTicks = 0;
  WatchdogOn = 0;
  WatchdogTicks = 0;
  BalloonOn = 0;
  BalloonTicks = 0;
  BalloonIndex = 0;
  SilentRuns = 0;
  Countdown = 0;
  OwnPrompt = 0;
  ReplyState = 0;
  TimeoutCount = 0;
  AutoBossLimit = 0;
  ServerLinkUp = 0;
  HoldPropArm = 0;
  HoldPropArm2 = 0;
  // Overwrites every byte of the frame, message code included, so nothing of the held message
  // remains.
  HeldPropFrame.Fill(0);
  HeldPropFrame2.Fill(0);
  ShufflePending = 0;
  ShuffleAllowed = 0;
  ShuffleRunning = 0;
  AdPageUrl.clear();
  PropDrawnHand = 0;
  ChestTicks = 0;
  ChestCountdown = 0;
  ChestPicked = 0;
}

}  // namespace mj
