// Many nodes on one board while doors are killed: N doors at once play a challenge a
// round each, and most calls end badly at a chosen moment: kill -9, a SIGHUP from the
// board, or the caller's line dropped; at the menu, at the choice of whom to challenge,
// or a few milliseconds after the answer, while the outcome and the bulletins are
// written. A last round of whole calls follows. The board is then checked as a board
// after a bad night must be: one player on each place, no caller registered twice, no
// journal or temporary left behind, the pyramid bulletin equal to the roster. The
// counters print the violations (goal 0) and what was done to the doors.
#include <benchmark/benchmark.h>
#include <signal.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "bench/nodes_board.h"
#include "platform/dos_files.h"
#include "records/bulletins.h"
#include "records/player_record.h"
#include "records/pyramid_label.h"
#include "records/roster_journal.h"
#include "tests/support/board.h"
#include "tests/support/config.h"
#include "tests/support/door_process.h"
#include "tests/support/text.h"

namespace trivarch::testing {
namespace {

enum class Ending { kWhole, kKill, kHangupSignal, kLineDropped };
enum class Moment { kMenu, kChoice, kAfterAnswer };

struct Fate {
  Ending ending = Ending::kWhole;
  Moment moment = Moment::kMenu;
  std::chrono::microseconds afterAnswer{0};
};

// A fixed mix, the same for every run: a quarter of the calls whole, the rest ended
// each way at each moment, the ones after the answer at 0 to 4 ms.
Fate FateOf(int node, int round) {
  const unsigned mix = static_cast<unsigned>(node * 7 + round * 13) % 16;
  if (mix < 4) return {};
  Fate fate;
  fate.ending = static_cast<Ending>(1 + mix % 3);
  fate.moment = static_cast<Moment>(mix % 4 == 0 ? 0 : (mix % 4 == 1 ? 1 : 2));
  fate.afterAnswer = std::chrono::microseconds{(mix * 997 + node * 131) % 4000};
  return fate;
}

void EndBadly(DoorProcess& door, Ending ending) {
  switch (ending) {
    case Ending::kKill:
      door.Signal(SIGKILL);
      break;
    case Ending::kHangupSignal:
      door.Signal(SIGHUP);
      break;
    case Ending::kLineDropped:
      door.HangUp();
      break;
    case Ending::kWhole:
      break;
  }
  door.WaitExit();
}

std::string WithoutEscapes(const std::string& text) {
  static const std::regex kEscape("\x1b\\[[0-9;]*[A-Za-z]");
  return std::regex_replace(text, kEscape, "");
}

// The caller's place as the challenge screen shows it; 0 when it is not there.
int PlaceShown(const DoorProcess& door) {
  const std::size_t from = door.MatchEnd() > 200 ? door.MatchEnd() - 200 : 0;
  const std::string seen = WithoutEscapes(door.Received().substr(from));
  static const std::regex kPosition("You are in position\\s+(\\d+)");
  std::smatch m;
  return std::regex_search(seen, m, kPosition) ? std::stoi(m[1]) : 0;
}

bool EndsHere(DoorProcess& door, const Fate& fate, Moment moment) {
  if (fate.ending == Ending::kWhole || fate.moment != moment) return false;
  EndBadly(door, fate.ending);
  return true;
}

// One call to its fate; false when the door did not behave as a door must on the way.
bool PlayToFate(const TempDir& dir, int node, const Fate& fate, std::string& why) {
  DoorLaunch launch = CallOn(LineKind::kFdPipes);
  launch.args.push_back("/DROPFILE:node" + std::to_string(node) + "/DOOR.SYS");
  DoorProcess door;
  auto fail = [&](const char* step) {
    why = std::string(step) + ": " + door.Report();
    return false;
  };
  if (!door.Start(dir, launch)) return fail("start");
  // A caller whom a killed call left unregistered is asked for the board again.
  const int first =
      door.ExpectFirst({"Are you Male or Female (M/F) ", "Press any key to continue"});
  if (first < 0 || (first == 0 && !(door.Send("M\r") && door.Expect("Press any key to continue"))))
    return fail("board");
  if (!(door.Send(" ") && door.Expect(kMenuPrompt))) return fail("menu");
  if (EndsHere(door, fate, Moment::kMenu)) return true;
  if (!(door.Send("P\r") && door.Expect("You are in position") && door.Expect("\n")))
    return fail("play");
  // Another node may change the pyramid while this caller chooses: the list is then shown
  // again, and chosen from anew.
  for (int shown = 0;; ++shown) {
    const int place = PlaceShown(door);
    if (place <= 1) {  // nobody above: the call ends as a quit
      if (!(door.Expect("Press (") && door.Send("\r"))) return fail("top");
      door.WaitExit();
      return true;
    }
    if (!door.Expect("to quit -> ")) return fail("list");
    if (EndsHere(door, fate, Moment::kChoice)) return true;
    if (!door.Send(std::to_string(std::min(place - 1, 28)) + "\r")) return fail("choice");
    const int next = door.ExpectFirst({"G O O D", "Press ("});
    if (next == 0) break;
    if (next < 0 || shown > 20 || !door.Send("\r") || !door.Expect("You are in position") ||
        !door.Expect("\n"))
      return fail("choose again");
  }
  if (!(door.Expect("Press (") && door.Send("\r") && door.Expect("Your Answer: ") &&
        door.Send("YES\r")))
    return fail("challenge");
  if (fate.ending != Ending::kWhole) {
    const auto until = std::chrono::steady_clock::now() + fate.afterAnswer;
    while (std::chrono::steady_clock::now() < until) {
    }
    EndBadly(door, fate.ending);
    return true;
  }
  if (!(door.Send("\r") && door.Expect(kMenuPrompt) && door.Send("Q\r"))) return fail("outcome");
  door.WaitExit();
  return true;
}

struct BoardCheck {
  int players = 0;
  int placeViolations = 0;
  int doubleRegistrations = 0;
  int leftBehind = 0;  // journals and temporaries
  bool bulletinMatches = false;
};

BoardCheck CheckBoard(const TempDir& dir) {
  BoardCheck check;
  const BoardRoster board = ReadBoardRoster(dir);
  check.players = static_cast<int>(board.players.size());
  check.placeViolations = board.placeViolations;
  check.bulletinMatches = board.pyramidBulletinMatches;
  std::map<std::string, int> named;
  for (const auto& [record, r] : board.players)
    if (++named[r.fullName] == 2) ++check.doubleRegistrations;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with(".tmp")) ++check.leftBehind;
  }
  // The roster's journal is kept between updates, marked done: only one that still
  // stands for an update counts.
  const RecordFile roster(dir / "PLAYERS.DAT", kPlayerRecordSize, RecordFile::Mode::kRead, 0);
  if (RosterNeedsRepair(roster)) ++check.leftBehind;
  return check;
}

struct Tally {
  std::mutex guard;
  std::string failure;
  std::map<Ending, int> endings;
};

void PlayRound(const TempDir& dir, int nodes, int round, bool whole, Tally& tally) {
  std::vector<std::thread> callers;
  for (int node = 1; node <= nodes; ++node) {
    callers.emplace_back([&, node] {
      const Fate fate = whole ? Fate{} : FateOf(node, round);
      std::string why;
      const bool ok = PlayToFate(dir, node, fate, why);
      const std::lock_guard<std::mutex> lock(tally.guard);
      if (!ok && tally.failure.empty()) tally.failure = why;
      ++tally.endings[fate.ending];
    });
  }
  for (std::thread& t : callers) t.join();
}

void BM_NodesWithKills(benchmark::State& state) {
  const int nodes = static_cast<int>(state.range(0));
  const int rounds = static_cast<int>(state.range(1));
  for (auto _ : state) {
    TempDir dir;
    SetUpNodesBoard(dir, nodes, false);
    Tally tally;
    for (int round = 0; round <= rounds && tally.failure.empty(); ++round)
      PlayRound(dir, nodes, round, round == rounds, tally);
    if (!tally.failure.empty()) {
      state.SkipWithError(tally.failure.c_str());
      return;
    }
    const BoardCheck check = CheckBoard(dir);
    state.counters["calls"] = nodes * (rounds + 1);
    state.counters["kill_9"] = tally.endings[Ending::kKill];
    state.counters["sighup"] = tally.endings[Ending::kHangupSignal];
    state.counters["line_dropped"] = tally.endings[Ending::kLineDropped];
    state.counters["players"] = check.players;
    state.counters["place_violations"] = check.placeViolations;
    state.counters["double_registrations"] = check.doubleRegistrations;
    state.counters["left_behind"] = check.leftBehind;
    state.counters["violations"] = check.placeViolations + check.doubleRegistrations +
                                   check.leftBehind + (check.bulletinMatches ? 0 : 1);
  }
}
BENCHMARK(BM_NodesWithKills)
    ->ArgNames({"nodes", "rounds"})
    ->Args({32, 4})
    ->Args({64, 2})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace trivarch::testing
