// How soon a lost caller frees the node: from the pty master's close at the main menu
// to the door's exit, with DOOR.SYS written back on the way out.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/bench_call.h"

namespace trivarch::testing {
namespace {

void BM_HangUpToExit(benchmark::State& state) {
  double exitMs = 0;
  for (auto _ : state) {
    TempDir dir;
    DoorProcess door;
    if (!CallReachesMenu(state, dir, door)) break;
    const auto hungUpAt = std::chrono::steady_clock::now();
    door.HangUp();
    const int code = door.WaitExit();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - hungUpAt)
            .count();
    if (code != 0) {
      state.SkipWithError(door.Report().c_str());
      break;
    }
    exitMs += ms;
    state.SetIterationTime(ms / 1000.0);
  }
  state.counters["hangup_to_exit_ms"] =
      benchmark::Counter(exitMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HangUpToExit)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace trivarch::testing
