// A flood of typing at two prompts without a length limit (the line stops at 4096
// characters, the keys after ring the bell): the main menu's, and the answer to a
// question, which runs against its time limit. The door's CPU time for the whole
// flood, from the first key to the next screen after the Enter that ends it. The cost
// should grow in step with the flood (cpu_ms_per_MB about the same at every size).
#include <benchmark/benchmark.h>

#include <string>
#include <utility>

#include "bench/bench_call.h"
#include "records/player_record.h"
#include "records/question_record.h"
#include "tests/support/config.h"

namespace trivarch::testing {
namespace {

// A board where the caller, once registered, has one player above to challenge.
void SetUpChallengeBoard(const TempDir& dir) {
  SetUpBoard(dir);
  WriteConfig(dir, {{9, "N"}, {12, "N"}, {13, "N"}, {17, "N"}});
  constexpr int kQuestions = 10;
  std::string bank = EncodeQuestionHeader(kQuestions + 1);
  for (int q = 2; q <= kQuestions + 1; ++q)
    bank += EncodeQuestionRecord({"QUESTION " + std::to_string(q), "YES", "FLOOD"});
  dir.Write("QUESTION.DAT", bank);
  std::string roster;
  for (int n = 1; n <= 10; ++n) {
    PlayerRecord r = FreePlayerRecord(n);
    if (n == 1) {
      r.firstName = "SEED";
      r.lastName = "PLAYER";
      r.fullName = "SEED PLAYER";
      r.place = 1;
      r.sex = "M";
    }
    roster += EncodePlayerRecord(r);
  }
  dir.Write("PLAYERS.DAT", roster);
}

// From the menu to the first guess of a challenge of the player in place 1.
bool ReachTheAnswer(DoorProcess& door) {
  return door.Send("P\r") && door.Expect(" to quit -> ") && door.Send("1\r") &&
         door.Expect("G O O D") && door.Expect("to Continue ") && door.Send("\r") &&
         door.Expect("Your Answer: ");
}

enum class Prompt { kMenu, kAnswer };

void Flood(benchmark::State& state, Prompt prompt, BenchLine line, Subject subject) {
  const auto bytes = static_cast<std::size_t>(state.range(0));
  const char* after = prompt == Prompt::kMenu ? kMenuPrompt : "try again? (Y/n) ";
  double cpuMs = 0;
  for (auto _ : state) {
    TempDir dir;
    DoorProcess door;
    if (prompt == Prompt::kAnswer) SetUpChallengeBoard(dir);
    const bool ready = prompt == Prompt::kMenu ? CallReachesMenu(state, dir, door, line, subject)
                                               : door.Start(dir, CallOn(line.kind)) &&
                                                     WalkToMenu(door) && ReachTheAnswer(door);
    if (!ready) {
      if (prompt == Prompt::kAnswer) state.SkipWithError(door.Report().c_str());
      break;
    }
    const double cpuBefore = CpuMs(door.Pid());
    if (!door.SendReading(std::string(bytes, 'a') + "\r") || !door.Expect(after)) {
      state.SkipWithError(door.Report().c_str());
      break;
    }
    cpuMs += CpuMs(door.Pid()) - cpuBefore;
    if (prompt == Prompt::kAnswer) {
      door.HangUp();  // the rest of the challenge is not measured
      door.WaitExit();
      continue;
    }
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

// At the menu on the lines a board hands over, beside the floor; as the answer to a
// question on pipes.
void RegisterFloodBenchmarks() {
  const std::pair<const char*, BenchLine> lines[] = {
      {"pipes", {LineKind::kFdPipes}},
      {"fd_tcp", {LineKind::kFdSocket, true}},
      {"pty", {LineKind::kComPty}},
  };
  for (const auto& [lineName, line] : lines) {
    for (const Subject subject : {Subject::kTrivarch, Subject::kFloor}) {
      const std::string name = std::string("BM_FloodTypedAtTheMenu/") + lineName +
                               (subject == Subject::kFloor ? "/floor" : "/trivarch");
      benchmark::RegisterBenchmark(name.c_str(), Flood, Prompt::kMenu, line, subject)
          ->Arg(1 << 20)
          ->Arg(4 << 20)
          ->Iterations(1)
          ->Unit(benchmark::kMillisecond);
    }
  }
  benchmark::RegisterBenchmark("BM_FloodTypedAsTheAnswer/pipes", Flood, Prompt::kAnswer,
                               BenchLine{LineKind::kFdPipes}, Subject::kTrivarch)
      ->Arg(256 << 10)
      ->Arg(1 << 20)
      ->Arg(4 << 20)
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
}

const bool registered = (RegisterFloodBenchmarks(), true);

}  // namespace
}  // namespace trivarch::testing
