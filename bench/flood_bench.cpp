// A flood of typing at the main menu's prompt, which has no length limit: the door's
// CPU time for the whole flood, from the first key to the menu drawn again after the
// Enter that ends it. The cost should grow in step with the flood (cpu_ms_per_MB about
// the same at every size).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_call.h"

namespace trivarch::testing {
namespace {

void BM_FloodTypedAtTheMenu(benchmark::State& state) {
  const auto bytes = static_cast<std::size_t>(state.range(0));
  double cpuMs = 0;
  for (auto _ : state) {
    TempDir dir;
    DoorProcess door;
    if (!CallReachesMenu(state, dir, door, LineKind::kFdPipes)) break;
    const double cpuBefore = CpuMs(door.Pid());
    if (!door.SendReading(std::string(bytes, 'a') + "\r") || !door.Expect(kMenuPrompt)) {
      state.SkipWithError(door.Report().c_str());
      break;
    }
    cpuMs += CpuMs(door.Pid()) - cpuBefore;
    door.Send("Q\r");
    if (door.WaitExit() != 0) {
      state.SkipWithError(door.Report().c_str());
      break;
    }
  }
  using benchmark::Counter;
  state.counters["cpu_ms"] = Counter(cpuMs, Counter::kAvgIterations);
  state.counters["cpu_ms_per_MB"] =
      Counter(cpuMs * (1 << 20) / static_cast<double>(bytes), Counter::kAvgIterations);
}
BENCHMARK(BM_FloodTypedAtTheMenu)
    ->Arg(64 << 10)
    ->Arg(256 << 10)
    ->Arg(1 << 20)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace trivarch::testing
