// The event loop and the clock behind every delay and timer of the client.
// One thread: window events, socket events, timer ticks and lobby messages are
// the only entry points. A backend supplies the clock and the waiting; the Qt
// backend runs the real loop, the virtual backend of the tests runs on virtual
// time and is fully deterministic.
#pragma once

#include <cstdint>
#include <functional>

namespace plat {

class EventBackend {
 public:
  virtual ~EventBackend() = default;
  // Monotonic milliseconds.
  virtual int64_t NowMs() = 0;
  // Handles every event that is waiting now; never blocks.
  virtual void ProcessPendingEvents() = 0;
  // Blocks until an event arrives or the clock reaches untilMs, whichever is first;
  // it does not handle the event. Never spins.
  virtual void WaitForEvents(int64_t untilMs) = 0;
  // The thread sleeps: no event, socket or timer is handled meanwhile.
  virtual void BlockMs(int64_t ms) = 0;
  // The earliest due time of the timers has changed (see NextTimerDueMs).
  virtual void TimersChanged() {}
};

// Installs the backend (not owned); tests install a fresh virtual one per test.
void InstallEventBackend(EventBackend* backend);
EventBackend& Backend();
bool HasBackend();

int64_t NowMs();
// Seconds since an arbitrary start, with fractions.
double NowSeconds();

// Handles the pending events once (window, socket, lobby) and fires due timers.
void DoEvents();

// Repaints the visible windows, then blocks the thread for ms milliseconds.
void BlockThread(int64_t ms);

// Keeps handling events until NowMs() >= untilMs, blocking between events.
void HandleEventsUntil(int64_t untilMs);

// Runs one entry-point handler: a run-time error that escapes it ends the process
// through EndProcess, as an error without a route must.
void RunHandler(const std::function<void()>& handler);

// Hook so that the window layer can repaint before a blocking sleep.
void SetRepaintHook(std::function<void()> hook);

}  // namespace plat
