/*
 * Sends the clock, the waiting and the event handling through one installed backend and adds the
 * platform timers on top. DoEvents lets the backend handle its waiting events and then fires due
 * timers; HandleEventsUntil repeats that between waits. RunHandler wraps an entry point and turns
 * an escaping exception into the end of the process.
 */
#include "platform/event_loop.h"

#include <cstdio>
#include <utility>

#include "platform/errors.h"
#include "platform/process.h"
#include "platform/timer.h"

namespace plat {

namespace {
EventBackend* g_backend = nullptr;
std::function<void()> g_repaint;
}  // namespace

void InstallEventBackend(EventBackend* backend) { g_backend = backend; }

bool HasBackend() { return g_backend != nullptr; }

EventBackend& Backend() {
  if (!g_backend) {
    std::fprintf(stderr, "no event backend installed\n");
    std::abort();
  }
  return *g_backend;
}

int64_t NowMs() { return Backend().NowMs(); }

double NowSeconds() { return static_cast<double>(NowMs()) / 1000.0; }

void DoEvents() {
  Backend().ProcessPendingEvents();
  FireDueTimers();
}

void SetRepaintHook(std::function<void()> hook) { g_repaint = std::move(hook); }

void BlockThread(int64_t ms) {
  // Painting has to come first: once the thread sleeps no event is handled, so a stale window
  // would stay on screen.
  if (g_repaint) g_repaint();
  if (ms > 0) Backend().BlockMs(ms);
}

void HandleEventsUntil(int64_t untilMs) {
  while (true) {
    // Events are handled before the clock is tested, so a deadline already past still gets one
    // full pass.
    DoEvents();
    if (NowMs() >= untilMs) return;
    Backend().WaitForEvents(untilMs);
  }
}

void RunHandler(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const RuntimeError& e) {
    std::fprintf(stderr, "run-time error %d: %s\n", static_cast<int>(e.code()), e.what());
    EndProcess(static_cast<int>(e.code()));
  } catch (const std::exception& e) {
    // Anything else the standard library throws takes the same route: the
    // process ends through its clean-ups rather than aborting.
    std::fprintf(stderr, "run-time error: %s\n", e.what());
    EndProcess(static_cast<int>(ErrorCode::InvalidCall));
  }
}

}  // namespace plat
