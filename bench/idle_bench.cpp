// What a door costs while the caller thinks: CPU time, wake-ups and peak memory of the
// door process over 10 seconds at the main menu's prompt, with no sysop terminal, and
// of the floor at its prompt.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <string>

#include "bench/bench_call.h"

namespace trivarch::testing {
namespace {

constexpr std::chrono::seconds kThinkingTime{10};

// A value such as "VmHWM:  1234 kB" or "voluntary_ctxt_switches: 7" from /proc/<pid>/status.
long StatusValue(pid_t pid, const std::string& key) {
  std::istringstream lines(ProcFile(pid, "status"));
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(key + ":", 0) == 0) return std::stol(line.substr(key.size() + 1));
  }
  return -1;
}

// Every time the door is put back on a CPU after sleeping or being preempted.
long Wakeups(pid_t pid) {
  return StatusValue(pid, "voluntary_ctxt_switches") +
         StatusValue(pid, "nonvoluntary_ctxt_switches");
}

void BM_IdleAtMenuPrompt(benchmark::State& state, Subject subject) {
  double cpuMs = 0;
  double wakeupsPerSecond = 0;
  double peakMiB = 0;
  double restMiB = 0;
  for (auto _ : state) {
    TempDir dir;
    DoorProcess door;
    if (!CallReachesMenu(state, dir, door, {}, subject)) break;
    const pid_t pid = door.Pid();
    const double cpuBefore = CpuMs(pid);
    const long wakeupsBefore = Wakeups(pid);
    const auto idleFrom = std::chrono::steady_clock::now();
    door.Idle(kThinkingTime);
    const double idleSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - idleFrom).count();
    cpuMs += CpuMs(pid) - cpuBefore;
    wakeupsPerSecond += static_cast<double>(Wakeups(pid) - wakeupsBefore) / idleSeconds;
    peakMiB += static_cast<double>(StatusValue(pid, "VmHWM")) / 1024.0;
    restMiB += static_cast<double>(StatusValue(pid, "VmRSS")) / 1024.0;
    state.SetIterationTime(idleSeconds);
    door.Send("Q\r");
    if (door.WaitExit() != 0) {
      state.SkipWithError(door.Report().c_str());
      break;
    }
  }
  using benchmark::Counter;
  state.counters["cpu_ms_per_10s"] = Counter(cpuMs, Counter::kAvgIterations);
  state.counters["wakeups_per_s"] = Counter(wakeupsPerSecond, Counter::kAvgIterations);
  state.counters["peak_rss_MiB"] = Counter(peakMiB, Counter::kAvgIterations);
  state.counters["rss_at_rest_MiB"] = Counter(restMiB, Counter::kAvgIterations);
}
BENCHMARK_CAPTURE(BM_IdleAtMenuPrompt, trivarch, Subject::kTrivarch)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_IdleAtMenuPrompt, floor, Subject::kFloor)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace trivarch::testing
