// The 50 ms scheduler tick and the keep-alive timer of the table window.
#pragma once

namespace mj {

// The tick of TimerBong: sends one queued frame, takes and dispatches one
// received frame, connects and logs in, runs the reply and continue countdowns,
// the connection watchdog, the balloon timeout and the prop plug-in's steps, in
// that order. It switches TimerBong off while it runs and on again at its end.
void TimerBong_Timer();

// The tick of TimerKeepAlive: queues the keep-alive frame (code 24, own seat).
void TimerKeepAlive_Timer();

}  // namespace mj
