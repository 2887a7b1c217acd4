// How soon a lost caller frees the node: from the caller's side closing the line at the
// main menu (the pty master, the telnet socket, the connection the door made), or the
// board's SIGHUP, to the door's exit, with the drop file written back on the way out;
// the floor beside the door on each line.
#include <benchmark/benchmark.h>
#include <signal.h>

#include <chrono>

#include "bench/bench_call.h"

namespace trivarch::testing {
namespace {

enum class HangUp { kLineClosed, kSighup };

void BM_HangUpToExit(benchmark::State& state, BenchLine line, HangUp how, Subject subject) {
  double exitMs = 0;
  for (auto _ : state) {
    TempDir dir;
    DoorProcess door;
    if (!CallReachesMenu(state, dir, door, line, subject)) break;
    const auto hungUpAt = std::chrono::steady_clock::now();
    if (how == HangUp::kSighup) {
      door.Signal(SIGHUP);
    } else {
      door.HangUp();
    }
    const int code = door.WaitExit();
    const double ms = MsSince(hungUpAt);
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

void RegisterHangUpBenchmarks() {
  struct Case {
    const char* name;
    BenchLine line;
    HangUp how;
  };
  const Case cases[] = {
      {"pty", {LineKind::kComPty}, HangUp::kLineClosed},
      {"pty_sighup", {LineKind::kComPty}, HangUp::kSighup},
      {"door32_tcp", {LineKind::kHandleSocket, true}, HangUp::kLineClosed},
      {"fd_tcp", {LineKind::kFdSocket, true}, HangUp::kLineClosed},
      {"connect", {LineKind::kConnect}, HangUp::kLineClosed},
  };
  for (const Case& c : cases) {
    for (const Subject subject : {Subject::kTrivarch, Subject::kFloor}) {
      const std::string name = std::string("BM_HangUpToExit/") + c.name +
                               (subject == Subject::kFloor ? "/floor" : "/trivarch");
      benchmark::RegisterBenchmark(name.c_str(), BM_HangUpToExit, c.line, c.how, subject)
          ->Iterations(20)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
    }
  }
}

const bool registered = (RegisterHangUpBenchmarks(), true);

}  // namespace
}  // namespace trivarch::testing
