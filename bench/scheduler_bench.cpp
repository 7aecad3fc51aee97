// One idle scheduler tick: every channel counted and looked at, nothing to send,
// receive or show.
#include <benchmark/benchmark.h>

#include <memory>

#include "connection/scheduler.h"
#include "data/shared_state.h"
#include "platform/event_loop.h"
#include "window/main_form.h"

namespace {

class StillBackend : public plat::EventBackend {
 public:
  int64_t NowMs() override { return 0; }
  void ProcessPendingEvents() override {}
  void WaitForEvents(int64_t) override {}
  void BlockMs(int64_t) override {}
};

void BM_IdleTick(benchmark::State& state) {
  StillBackend backend;
  plat::InstallEventBackend(&backend);
  mj::ResetAllSharedState();
  auto form = std::make_unique<mj::TableWindow>();
  for (auto _ : state) mj::TimerBong_Timer();
  form.reset();
  plat::InstallEventBackend(nullptr);
}
BENCHMARK(BM_IdleTick);

}  // namespace
