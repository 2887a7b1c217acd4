// How soon a lost caller frees the node: from the caller's side closing the line at the
// main menu (the pty master, the telnet socket, the connection the door made) to the
// door's exit, with the drop file written back on the way out.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/bench_call.h"

namespace trivarch::testing {
namespace {

void BM_HangUpToExit(benchmark::State& state, LineKind line) {
  double exitMs = 0;
  for (auto _ : state) {
    TempDir dir;
    DoorProcess door;
    if (!CallReachesMenu(state, dir, door, line)) break;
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
BENCHMARK_CAPTURE(BM_HangUpToExit, pty, LineKind::kComPty)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HangUpToExit, door32_socket, LineKind::kHandleSocket)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HangUpToExit, fd_socket, LineKind::kFdSocket)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HangUpToExit, connect, LineKind::kConnect)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace trivarch::testing
