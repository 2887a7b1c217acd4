// The roster at any size: the load, sort and bulletin rebuild after a challenge, per
// roster size, mode and order of points, with the peak memory of a call's roster work
// (start-up load, then rebuild) in a process of its own, and that peak above the same
// work on an empty roster, per player.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "bench/roster_workload.h"
#include "tests/support/temp_dir.h"

namespace trivarch::bench {
namespace {

struct Board {
  // On tmpfs, so that the figures are the door's work and not the disk's: every
  // bulletin is synced before it replaces the old one.
  testing::TempDir dir{"/dev/shm"};
  int players = 0;
};

// One board per size and order, written once however often the benchmark runs.
Board& BoardFor(int players, PointsOrder order) {
  static std::map<std::pair<int, PointsOrder>, std::unique_ptr<Board>> boards;
  auto& board = boards[{players, order}];
  if (!board) {
    board = std::make_unique<Board>();
    board->players = players;
    WriteBenchRoster(board->dir.path() + "/PLAYERS.DAT", players, order);
  }
  return *board;
}

// Peak resident memory in KiB of a call's roster work on `board`; -1 when it failed.
long ProbePeakKiB(const Board& board, bool pointsMode) {
  const std::string command = std::string(TRIVARCH_ROSTER_PROBE) + " " + board.dir.path() + " " +
                              (pointsMode ? "points" : "pyramid") + " " +
                              std::to_string(board.players);
  FILE* probe = ::popen(command.c_str(), "r");
  if (!probe) return -1;
  long peak = -1;
  if (std::fscanf(probe, "%ld", &peak) != 1) peak = -1;
  return ::pclose(probe) == 0 ? peak : -1;
}

long BasePeakKiB(bool pointsMode) {
  static std::map<bool, long> base;
  if (!base.contains(pointsMode))
    base[pointsMode] = ProbePeakKiB(BoardFor(0, PointsOrder::kAllEqual), pointsMode);
  return base[pointsMode];
}

void BM_RosterRebuild(benchmark::State& state, bool pointsMode, PointsOrder order) {
  const int players = static_cast<int>(state.range(0));
  Board& board = BoardFor(players, order);
  RosterCall call(board.dir.path(), pointsMode, players);
  try {
    for (auto _ : state) call.Rebuild();
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  if (pointsMode && call.roster.state.playerCount != players) {
    state.SkipWithError("the load did not order every player");
    return;
  }

  const long peak = ProbePeakKiB(board, pointsMode);
  const long base = BasePeakKiB(pointsMode);
  if (peak < 0 || base < 0) {
    state.SkipWithError("the probe failed");
    return;
  }
  state.counters["peak_MiB"] = static_cast<double>(peak) / 1024.0;
  state.counters["B_per_player"] = 1024.0 * static_cast<double>(peak - base) / players;
}

// The same rebuild with the board's web pages (/WEB:DIR): every player read, ranked and
// written out three times over.
void BM_RosterRebuildWithWeb(benchmark::State& state, bool pointsMode) {
  const int players = static_cast<int>(state.range(0));
  Board& board = BoardFor(players, PointsOrder::kRandom);
  RosterCall call(board.dir.path(), pointsMode, players);
  call.call.WebDirectory = board.dir.path();
  try {
    for (auto _ : state) call.Rebuild();
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}

void RegisterRosterBenchmarks() {
  benchmark::RegisterBenchmark("BM_RosterRebuildWithWeb/points/random", BM_RosterRebuildWithWeb,
                               true)
      ->Arg(500)
      ->Arg(100000)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_RosterRebuildWithWeb/pyramid/random", BM_RosterRebuildWithWeb,
                               false)
      ->Arg(500)
      ->Unit(benchmark::kMillisecond);
  for (const auto order : {PointsOrder::kFalling, PointsOrder::kRising, PointsOrder::kAllEqual,
                           PointsOrder::kRandom}) {
    const std::string orderName = PointsOrderName(order);
    benchmark::RegisterBenchmark(("BM_RosterRebuild/points/" + orderName).c_str(), BM_RosterRebuild,
                                 true, order)
        ->Arg(500)
        ->Arg(10000)
        ->Arg(100000)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_RosterRebuild/pyramid/" + orderName).c_str(),
                                 BM_RosterRebuild, false, order)
        ->Arg(500)
        ->Arg(10000)
        ->Arg(60000)
        ->Unit(benchmark::kMillisecond);
  }
}

const bool registered = (RegisterRosterBenchmarks(), true);

}  // namespace
}  // namespace trivarch::bench
