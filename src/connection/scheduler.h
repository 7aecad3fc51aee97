// The 50 ms scheduler tick and the keep-alive timer of the table window.
#pragma once

#include <functional>

#include "data/message_frame.h"

namespace mj {

// The tick of TimerBong: sends one queued frame, takes and dispatches one
// received frame, connects and logs in, runs the reply and continue countdowns,
// the connection watchdog, the balloon timeout and the prop plug-in's steps, in
// that order. It switches TimerBong off while it runs and on again at its end.
void TimerBong_Timer();

// The tick of TimerKeepAlive: queues the keep-alive frame (code 24, own seat).
void TimerKeepAlive_Timer();

// True while the tick is dispatching a frame; a tick that starts meanwhile (in
// a wait loop of the handler) leaves the next frame in the ring.
bool DispatchingFrame();

// Where the tick hands each taken frame; DispatchServerMessage when empty.
// Tests set it to observe the frames.
extern std::function<void(InfoRecord&)> TickDispatchHook;

}  // namespace mj
