#include "connection/scheduler.h"

#include <cstdio>
#include <functional>

#include "connection/dispatcher.h"
#include "connection/frame_codec.h"
#include "connection/leave_table.h"
#include "connection/lobby_link.h"
#include "connection/reconnect.h"
#include "connection/scheduler_for_tests.h"
#include "data/connection_state.h"
#include "data/hand_results.h"
#include "data/hand_state.h"
#include "data/message_codes.h"
#include "data/prop_state.h"
#include "data/scheduler_channels.h"
#include "data/scheduler_state.h"
#include "data/seat_record.h"
#include "data/send_queue.h"
#include "data/sound_options.h"
#include "data/startup_state.h"
#include "platform/event_loop.h"
#include "platform/numbers.h"
#include "platform/process.h"
#include "platform/text.h"
#include "settlement/prop_output.h"
#include "settlement/prop_plugin.h"
#include "table/auto_play.h"
#include "table/picture_resources.h"
#include "table/table_geometry.h"
#include "table/table_model.h"
#include "window/main_form.h"
#include "window/sound_engine.h"
#include "window/start_button.h"
#include "window/system_lines.h"
#include "window/table_input.h"
#include "window/table_layout.h"

namespace mj {

std::function<void(InfoRecord&)> TickDispatchHook;

namespace {

constexpr int kHeldKind1 = 129;
constexpr int kHeldKind2 = 386;
constexpr int kSilentLimit = 5000;
constexpr int kF1 = 112;
const plat::Color kRed{255, 0, 0};
const plat::Color kGreen{0, 255, 0};

bool g_dispatching = false;

struct DispatchGuard {
  DispatchGuard() { g_dispatching = true; }
  ~DispatchGuard() { g_dispatching = false; }
};

void HideCountdown(TableWindow& form) {
  form.Time_Img.SetVisible(false);
  form.Number.SetVisible(false);
}

void ShowCountdown(TableWindow& form) {
  form.Number.SetCaption(plat::NumberText(static_cast<long long>(Countdown)));
  form.Number.SetForeColor(Countdown < 6 ? kRed : kGreen);
}

// An idle counter cycles: once it has reached its period it starts again.
void Cycle(plat::Int16& ticks, int period) {
  if (ticks >= period) ticks = 0;
}

void SendStep(TableWindow& form) {
  if (SendTicks >= 1 && SendOn) {
    if (SendWaitingBytes() < kFrameSize) {
      SendOn = 0;
    } else if (form.Winsock1.State() == plat::kSockConnected && !OpeningConnection) {
      MessageFrame frame;
      TakeQueuedFrame(frame);
      const bool plugin = frame[kCodeAt] == MSG_PLUGIN;
      const int quotient = plugin ? static_cast<int>(plat::IntDiv(FrameValue(frame, 0), 8)) : 0;
      if (plugin && quotient == kHeldKind1 && HoldPropArm) {
        HeldPropFrame = frame;
        HoldPropArm = 0;
      } else if (plugin && quotient == kHeldKind2 && HoldPropArm2 && !InGame) {
        HeldPropFrame2 = frame;
        HoldPropArm2 = 0;
      } else {
        form.Winsock1.SendData(frame.data(), kFrameSize);
      }
    } else {
      // The frames stay in the ring until a later queued frame switches the
      // channel on again. A new connection takes nothing before its first
      // frame (login or reconnect) has gone out.
      SendOn = 0;
    }
    SendTicks = 0;
  }
  Cycle(SendTicks, 1);
}

void LeaveSilentTable() {
  if (!LobbyWindowExists()) plat::EndProcess();
  ShowSystemLine("已经与服务器断开连接，请重新入座！");
  if (PluginRuns()) ExitPropPlugin(0);
  ShowLobbyWindow();
  EmptyLeftTable();
}

// Hands the frame in Msg and info to the dispatcher.
void DispatchTaken() {
  if (InGame) SilentRuns = 0;
  DispatchGuard guard;
  if (TickDispatchHook)
    TickDispatchHook(info);
  else
    DispatchServerMessage(info);
}

// Returns false when the table was left: the tick ends there, with the
// scheduler off, and nothing more is dispatched into the table just left.
bool ReceiveStep(TableWindow& form) {
  if (ReceiveTicks >= 2 && ReceiveOn) {
    if (InGame) {
      ++SilentRuns;
      if (SilentRuns >= kSilentLimit) {
        LeaveSilentTable();
        SilentRuns = 0;
        return false;
      }
    }
    // A tick that runs inside the wait of a frame's handler leaves the next
    // frame waiting: taking it would overwrite Msg and info under that handler.
    if (!g_dispatching && !HoldCode21 && !HeldPlayerLeftFrames.empty()) {
      // The hand's result is shown: the player-left frames set aside meanwhile
      // go first, in the order they came.
      Msg = HeldPlayerLeftFrames.front().frame;
      info = HeldPlayerLeftFrames.front().header;
      HeldPlayerLeftFrames.pop_front();
      DispatchTaken();
    } else if (!g_dispatching && ReceiveWaitingBytes() >= kFrameSize) {
      ReceiveMessage(ReceiveRing);
      if (HoldCode21 && info.code == MSG_PLAYER_LEFT) {
        // Set aside rather than left in the ring: the result and settlement
        // frames behind it are what ends the hold.
        HeldPlayerLeftFrames.push_back({Msg, info});
        if (info.seatBit != SeatRecord[0].SeatCode && !form.TimerKeepAlive.Enabled())
          form.TimerKeepAlive.SetEnabled(true);
      } else {
        DispatchTaken();
      }
      // A frame has left the ring: bytes held back in the socket move up.
      if (TunnelOpen) TakeSocketData(form.Winsock1);
    }
    const bool more = ReceiveWaitingBytes() >= kFrameSize || (!HoldCode21 && !HeldPlayerLeftFrames.empty());
    ReceiveTicks = more ? 1 : 0;
  }
  Cycle(ReceiveTicks, 2);
  return true;
}

// The connection could not be opened: said on standard error, and in the
// system line unless a reconnection series tries again (its line says so); the
// lobby's next connect order or the series' next attempt tries again.
void ReportConnectFailure(TableWindow& form) {
  std::fprintf(stderr, "connect: cannot reach the game server at %s:%d\n", form.Winsock1.RemoteHost.c_str(),
               static_cast<int>(form.Winsock1.RemotePort));
  if (ReconnectionRunning()) return;
  ShowSystemLine("连接服务器失败！");
}

// Looks at the socket each time it runs, so a connection that never comes
// cannot hold the tick: connected, the connection's first frame (the login, or
// the reconnect frame) goes out; still connecting within the time limit, the
// next run looks again; anything else (failed, closed, too slow) ends the
// attempt: the socket is closed, the channel stops and the failure is shown.
void ConnectStep(TableWindow& form) {
  if (ConnectTicks >= 4 && ConnectOn) {
    if (!ConnectNoticePosted) {
      NotifyLobby(GAME_CONNECTING);
      ConnectNoticePosted = true;
    }
    const int state = form.Winsock1.State();
    if (state == plat::kSockConnected) {
      LoginSent = -1;
      form.Winsock1.SendData(ConnectFrame.data(), kFrameSize);
      OpeningConnection = false;
      WatchdogOn = -1;
      WatchdogTicks = 0;
      ConnectOn = 0;
      ConnectNoticePosted = false;
      if (PluginRuns()) PropRecState(3, true, 0);
    } else if (state != plat::kSockConnecting || plat::NowMs() - ConnectStartedMs >= kConnectLimitMs) {
      form.Winsock1.Close();
      ConnectOn = 0;
      ConnectNoticePosted = false;
      LoginSent = 0;
      ReportConnectFailure(form);
    }
    ConnectTicks = 0;
  }
  Cycle(ConnectTicks, 4);
}

void ReplyCountdownStep(TableWindow& form) {
  if (ReplyCountdownTicks >= 20 && ReplyCountdownOn && ServerLinkUp) {
    if (Countdown > 0) {
      --Countdown;
      ShowCountdown(form);
      if (Countdown < 6 && FunctionSounds) {
        PlaySound(SoundPath[kSoundCountdown], 0);
        SetSoundVolume(3000);
      }
    } else if (!OwnPrompt) {
      HideCountdown(form);
      Countdown = ReplyLimit;
      ReplyCountdownOn = 0;
    } else if (ReplyState < 2) {
      ReplyState = 3;
      if (!BossMode) {
        ++TimeoutCount;
        if (AutoBossLimit > 0 && TimeoutCount >= AutoBossLimit) {
          if (PluginRuns()) PropSetKeyDown(kF1);
          Pic1_KeyDown(kF1, 0);
        }
      }
      HideCountdown(form);
      Countdown = ReplyLimit;
      ReplyCountdownOn = 0;
      AutoDiscardOnTimeout();
    }
    ReplyCountdownTicks = 0;
  }
  Cycle(ReplyCountdownTicks, 20);
}

void ContinueCountdownStep(TableWindow& form) {
  if (ContinueCountdownTicks >= 20 && ContinueCountdownOn && ServerLinkUp) {
    if (Countdown > 0) {
      --Countdown;
      ShowCountdown(form);
    } else {
      form.Number.SetVisible(false);
      form.Time_Img.SetVisible(false);
      // Unlike the button, the countdown's end marks the button used only
      // when the table was not prepared yet.
      if (!NextHandPrepared) {
        LoadGifResource(form.AnNiu[kStartButton], ButtonGifIds[kContinuePictures]);
        AnNiuPressed[kStartButton] = -1;
      }
      ContinueToNextHand(form);
      ContinueCountdownOn = 0;
    }
    ContinueCountdownTicks = 0;
  }
  Cycle(ContinueCountdownTicks, 20);
}

void WatchdogStep(TableWindow& form) {
  if (WatchdogTicks >= 2 && WatchdogOn) {
    if (form.Winsock1.State() != plat::kSockConnected) {
      if (PluginRuns()) PropRecState(3, false, 0);
      if (!LobbyWindowExists()) plat::EndProcess();
      if (g_bCanRecon) {
        ServerLinkUp = 0;
        WatchdogOn = 0;
        WatchdogTicks = 0;
        LoadFrmReconnect();
      }
    }
    WatchdogTicks = 0;
  }
  Cycle(WatchdogTicks, 2);
}

void BalloonStep(TableWindow& form) {
  if (BalloonTicks >= 40 && BalloonOn) {
    if (form.Speak.Exists(BalloonIndex)) form.Speak[BalloonIndex].SetVisible(false);
    form.Words.SetVisible(false);
    BalloonTicks = 0;
  }
  Cycle(BalloonTicks, 40);
}

// Returns false when the tick left the table and the scheduler must stay off.
bool RunChannels(TableWindow& form) {
  ++SendTicks;
  ++ReceiveTicks;
  ++ConnectTicks;
  ++ReplyCountdownTicks;
  ++ContinueCountdownTicks;
  ++WatchdogTicks;
  ++BalloonTicks;

  SendStep(form);
  if (!ReceiveStep(form)) return false;
  ConnectStep(form);
  ReplyCountdownStep(form);
  ContinueCountdownStep(form);
  WatchdogStep(form);
  BalloonStep(form);
  RunPropSchedulerSteps();
  return true;
}

}  // namespace

void TimerBong_Timer() {
  TableWindow& form = *MainForm;
  form.TimerBong.SetEnabled(false);
  if (RunChannels(form)) form.TimerBong.SetEnabled(true);
}

void TimerKeepAlive_Timer() {
  InfoRecord keepAlive;
  keepAlive.code = MSG_KEEP_ALIVE;
  keepAlive.seatBit = SeatRecord[0].SeatCode;
  SendInfo(keepAlive);
}

}  // namespace mj
