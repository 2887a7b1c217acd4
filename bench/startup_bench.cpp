// How soon the door talks: from fork to the first byte it sends on its serial line, and
// to the main menu's prompt for a new caller on an answering ANSI terminal (a pty as
// COM1). A plain C program's first byte on a pty is measured beside it for scale.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <utility>

#include "bench/bench_call.h"

namespace trivarch::testing {
namespace {

void BM_DoorStartup(benchmark::State& state) {
  double firstByteMs = 0;
  double menuMs = 0;
  for (auto _ : state) {
    TempDir dir;
    DoorProcess door;
    if (!CallReachesMenu(state, dir, door)) break;
    const SteadyTime menuAt = std::chrono::steady_clock::now();
    if (!door.FirstByteAt()) {
      state.SkipWithError("no first byte recorded");
      break;
    }
    firstByteMs += MsFrom(door.StartedAt(), *door.FirstByteAt());
    menuMs += MsFrom(door.StartedAt(), menuAt);
    state.SetIterationTime(MsFrom(door.StartedAt(), menuAt) / 1000.0);
    door.Send("Q\r");
    if (door.WaitExit() != 0) {
      state.SkipWithError(door.Report().c_str());
      break;
    }
  }
  state.counters["first_byte_ms"] =
      benchmark::Counter(firstByteMs, benchmark::Counter::kAvgIterations);
  state.counters["menu_prompt_ms"] = benchmark::Counter(menuMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DoorStartup)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

// From fork to the whole of the first prompt a new caller answers (the door's question
// to register, after its terminal probe and roster load; the floor's menu), on each line
// a board hands over: screens written in pieces show here what a socket with Nagle's
// algorithm adds.
void BM_FirstPrompt(benchmark::State& state, BenchLine line, Subject subject) {
  double promptMs = 0;
  for (auto _ : state) {
    TempDir dir;
    DoorProcess door;
    const char* prompt = subject == Subject::kFloor ? kMenuPrompt : "Are you Male or Female (M/F) ";
    if (!StartCall(dir, door, line, subject) || !door.Expect(prompt)) {
      state.SkipWithError(door.Report().c_str());
      break;
    }
    const double ms = MsSince(door.StartedAt());
    promptMs += ms;
    state.SetIterationTime(ms / 1000.0);
    door.HangUp();
    door.WaitExit();
  }
  state.counters["first_prompt_ms"] =
      benchmark::Counter(promptMs, benchmark::Counter::kAvgIterations);
}

void RegisterFirstPromptBenchmarks() {
  const std::pair<const char*, BenchLine> lines[] = {
      {"pty", {LineKind::kComPty}},
      {"door32_tcp", {LineKind::kHandleSocket, true}},
      {"fd_tcp", {LineKind::kFdSocket, true}},
      {"connect", {LineKind::kConnect}},
  };
  for (const auto& [lineName, line] : lines) {
    for (const Subject subject : {Subject::kTrivarch, Subject::kFloor}) {
      const std::string name = std::string("BM_FirstPrompt/") + lineName +
                               (subject == Subject::kFloor ? "/floor" : "/trivarch");
      benchmark::RegisterBenchmark(name.c_str(), BM_FirstPrompt, line, subject)
          ->Iterations(20)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
    }
  }
}

const bool registered = (RegisterFirstPromptBenchmarks(), true);

// The yardstick: /bin/echo writing one line to a pty slave on its standard output.
void BM_CProgramFirstByte(benchmark::State& state) {
  double firstByteMs = 0;
  for (auto _ : state) {
    TempDir dir;
    DoorProcess echo;
    const DoorLaunch launch{
        .binary = "/bin/echo", .args = {"x"}, .env = {}, .line = LineKind::kFdCookedPty};
    if (!echo.Start(dir, launch) || echo.WaitExit() != 0 || !echo.FirstByteAt()) {
      state.SkipWithError(echo.Report().c_str());
      break;
    }
    firstByteMs += MsFrom(echo.StartedAt(), *echo.FirstByteAt());
    state.SetIterationTime(MsFrom(echo.StartedAt(), *echo.FirstByteAt()) / 1000.0);
  }
  state.counters["first_byte_ms"] =
      benchmark::Counter(firstByteMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CProgramFirstByte)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace trivarch::testing
