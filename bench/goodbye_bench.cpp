// The goodbye through a board's STDIO relay that reads the pty one byte per loop and
// stops at the door's exit: how long the relay needs to read it (what the door's wait
// before it exits must cover), and the quit's time from Q to the door's exit.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/bench_call.h"

namespace trivarch::testing {
namespace {

void BM_GoodbyeThroughAByteRelay(benchmark::State& state) {
  double relayMs = 0;
  double exitMs = 0;
  for (auto _ : state) {
    TempDir dir;
    DoorProcess door;
    if (!CallReachesMenu(state, dir, door, LineKind::kFdCookedPty)) break;
    const auto quitAt = std::chrono::steady_clock::now();
    if (!door.Send("Q\r") || door.RelayByteByByteUntilExit() != 0) {
      state.SkipWithError(door.Report().c_str());
      break;
    }
    const double ms = MsSince(quitAt);
    relayMs += door.RelayReadSpan().count();
    exitMs += ms;
    state.SetIterationTime(ms / 1000.0);
  }
  state.counters["relay_read_ms"] = benchmark::Counter(relayMs, benchmark::Counter::kAvgIterations);
  state.counters["quit_to_exit_ms"] =
      benchmark::Counter(exitMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GoodbyeThroughAByteRelay)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace trivarch::testing
