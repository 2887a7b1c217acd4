// Many nodes on one board: N doors at once (8 and 32, and 1 for the baseline), each
// caller playing a challenge per round for M rounds over /FD pipes, all on one roster,
// one question pointer and one log. Afterwards the board is checked: one player on each
// filled place, every pointer advance a question asked, every new caller registered,
// the challenge and points totals equal to the outcomes, the pyramid bulletin equal to
// the roster. The counters print the violations (goal 0) and the time per challenge (the
// median of blocks of rounds, see MedianBlockMs; its plain mean beside it). One node
// plays several boards, so that the figure every other is read against is steady.
//
// In a burst all N doors start in the same instant and their challenges coincide, so on
// a machine with fewer cores than doors the time per challenge also measures the doors
// (and this program's threads) waiting for a core. The staggered runs start node n's
// call (n - 1) x `stagger_ms` later: the nodes still play at once on one board, but as
// callers arrive rather than on one signal, which shows the doors' own cost.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/nodes_board.h"
#include "platform/dos_files.h"
#include "records/bulletins.h"
#include "records/player_record.h"
#include "records/pyramid_label.h"
#include "records/question_record.h"
#include "tests/support/board.h"
#include "tests/support/config.h"
#include "tests/support/door_process.h"
#include "tests/support/text.h"

namespace trivarch::testing {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSeededPlayers = kNodesBoardSeededPlayers;

struct Outcome {
  int round = 0;
  bool played = false;  // a challenge took place (the top player has nobody to challenge)
  bool correct = false;
  bool refused = false;            // answered right, but another node had moved a player meanwhile
  bool daySpentByRefusal = false;  // refused, and yet the menu no longer offers the play
  int listsShownAgain = 0;         // the list had changed when the caller chose
  int stake = 0;
  double challengeMs = 0;  // the challenge screen to the menu again, less reading the rules
  double settleMs = 0;     // the answer to the menu again: the outcome, the bulletins
};

// CPU time of the door processes that have ended and been reaped, user and system.
double ChildrenCpuMs() {
  rusage usage{};
  ::getrusage(RUSAGE_CHILDREN, &usage);
  auto ms = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
  };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

std::string WithoutEscapes(const std::string& text) {
  static const std::regex kEscape("\x1b\\[[0-9;]*[A-Za-z]");
  return std::regex_replace(text, kEscape, "");
}

struct Choice {
  int place = 0;   // the caller's, as the challenge screen showed it
  int choice = 0;  // the place challenged
  const char* failedStep = "";
};

// The challenge screen: the lowest place listed (the one above, or 28 from below the
// pyramid). A list that other nodes changed while the caller chose is shown again, and
// the caller chooses anew. The top player has nobody above: the call ends as a quit.
bool ChooseDefender(DoorProcess& door, Outcome& out, Choice& chosen) {
  for (int shown = 0;; ++shown) {
    chosen.failedStep = "position";
    if (!door.Expect("\n")) return false;
    std::smatch m;
    const std::string seen = WithoutEscapes(door.Received().substr(door.MatchEnd() - 200));
    static const std::regex kPosition("You are in position\\s+(\\d+)");
    std::regex_search(seen, m, kPosition);
    chosen.place = m.empty() ? 0 : std::stoi(m[1]);
    if (chosen.place <= 1) {
      chosen.failedStep = "top";
      if (!(door.Expect("Press (") && door.Send("\r"))) return false;
      door.WaitExit();
      return true;
    }
    chosen.choice = std::min(chosen.place - 1, 28);
    chosen.failedStep = "choose";
    if (!(door.Expect("to quit -> ") && door.Send(std::to_string(chosen.choice) + "\r")))
      return false;
    const int next = door.ExpectFirst({"G O O D", "changed meanwhile"});
    if (next == 0) return true;
    if (next < 0 || shown == 20) return false;
    ++out.listsShownAgain;
    chosen.failedStep = "list again";
    if (!(door.Expect("Press (") && door.Send("\r") && door.Expect("You are in position")))
      return false;
  }
}

// The call's start: the board asked of a first-time caller, the news, and the menu.
const char* ReachMenu(DoorProcess& door, const TempDir& dir, int node, bool firstCall) {
  DoorLaunch launch = CallOn(LineKind::kFdPipes);
  launch.args.push_back("/DROPFILE:node" + std::to_string(node) + "/DOOR.SYS");
  if (!door.Start(dir, launch)) return "start";
  if (firstCall && !(door.Expect("Are you Male or Female (M/F) ") && door.Send("M\r")))
    return "board";
  if (!(door.Expect("Press any key to continue") && door.Send(" ") && door.Expect(kMenuPrompt)))
    return "menu";
  return nullptr;
}

// The answer sent, through the outcome to the menu again; notes whether the exchange
// was refused.
const char* SettleOutcome(DoorProcess& door, bool answerRight, Outcome& out) {
  if (!door.Send(answerRight ? "YES\r" : "NO\r")) return "answer";
  if (!answerRight && !(door.Expect("try again? (Y/n) ") && door.Send("N\r"))) return "retry";
  // Enter through the result's pause (there is none after a miss in pyramid mode: the
  // Enter then only shows the menu again) until the menu is back.
  const std::size_t outcomeFrom = door.Received().size();
  if (!(door.Send("\r") && door.Expect(kMenuPrompt))) return "outcome";
  out.refused = door.Received().find("Your day is not spent") != std::string::npos;
  // A refused exchange leaves the day unspent: the menu offers the play again.
  out.daySpentByRefusal =
      out.refused && WithoutEscapes(door.Received().substr(outcomeFrom)).find("Play the Game") ==
                         std::string::npos;
  return nullptr;
}

// From the menu: one challenge, timed from the challenge screen (a caller challenged
// before first reads how often, for the three seconds the game shows it), less reading
// the rules.
const char* PlayChallenge(DoorProcess& door, bool answerRight, Outcome& out) {
  if (!(door.Send("P\r") && door.Expect("You are in position"))) return "play";
  const Clock::time_point start = Clock::now();
  Choice chosen;
  if (!ChooseDefender(door, out, chosen)) return chosen.failedStep;
  if (chosen.place <= 1) return nullptr;  // nobody above: the call ended as a quit
  const int choice = chosen.choice;
  const int first = std::clamp(chosen.place - 3, 1, 26);
  const int second = std::clamp(chosen.place - 2, 2, 27);
  const Clock::time_point rulesShown = Clock::now();
  if (!(door.Expect("Press (") && door.Send("\r") && door.Expect("Your Answer: "))) return "rules";
  const Clock::time_point asked = Clock::now();
  out.played = true;
  out.correct = answerRight;
  out.stake = choice == first ? 2500 : (choice == second ? 2000 : 1500);
  if (const char* failed = SettleOutcome(door, answerRight, out)) return failed;
  const Clock::time_point menuAgain = Clock::now();
  out.challengeMs =
      std::chrono::duration<double, std::milli>((rulesShown - start) + (menuAgain - asked)).count();
  out.settleMs = std::chrono::duration<double, std::milli>(menuAgain - asked).count();
  if (!door.Send("Q\r")) return "quit";
  door.WaitExit();
  return nullptr;
}

// One call: to the menu, one challenge (answered right or wrong), and quit.
bool PlayOneCall(const TempDir& dir, int node, bool firstCall, bool answerRight, Outcome& out,
                 std::string& why) {
  DoorProcess door;
  const char* failed = ReachMenu(door, dir, node, firstCall);
  if (failed == nullptr) failed = PlayChallenge(door, answerRight, out);
  if (failed == nullptr) return true;
  why = std::string(failed) + ": " + door.Report();
  return false;
}

struct BoardCheck {
  int placeViolations = 0;
  int pointerAdvances = 0;
  int questionsAsked = 0;
  int players = 0;
  int challengedTotal = 0, lostTotal = 0;
  long pointsTotal = 0;
  bool bulletinMatches = false;
  int refused = 0;
  int pushedDown = 0;  // of them: the challenger had been moved out of reach meanwhile
};

BoardCheck CheckBoard(const TempDir& dir, bool pointsMode) {
  BoardCheck check;
  const BoardRoster board = ReadBoardRoster(dir);
  check.players = static_cast<int>(board.players.size());
  for (const auto& [record, r] : board.players) {
    check.challengedTotal += r.timesChallenged;
    check.lostTotal += r.timesLost;
    check.pointsTotal += r.points;
    if (record <= kSeededPlayers) check.pointsTotal -= SeededPoints(static_cast<int>(record));
  }
  // Points mode keeps no places: only the pyramid is checked place by place.
  if (!pointsMode) {
    check.placeViolations = board.placeViolations;
    check.bulletinMatches = board.pyramidBulletinMatches;
  }
  const std::string pointer = dir.Read("nextques.dat");
  check.pointerAdvances = static_cast<int>(std::stoi(pointer) - kFirstQuestionRecord);
  const std::string log = dir.Read("trva.log");
  for (std::size_t at = 0; (at = log.find("\r\nQuestion: ", at)) != std::string::npos; ++at)
    ++check.questionsAsked;
  for (std::size_t at = 0; (at = log.find("Exchange refused", at)) != std::string::npos; ++at)
    ++check.refused;
  for (std::size_t at = 0; (at = log.find("the challenger had moved", at)) != std::string::npos;
       ++at)
    ++check.pushedDown;
  return check;
}

// Every node calls once a round, all rounds; the first failure, or empty.
std::string PlayRounds(const TempDir& dir, int nodes, int rounds, std::chrono::milliseconds stagger,
                       std::vector<Outcome>& outcomes) {
  std::mutex guard;
  std::string failure;
  for (int round = 0; round < rounds && failure.empty(); ++round) {
    std::vector<std::thread> callers;
    for (int node = 1; node <= nodes; ++node) {
      callers.emplace_back([&, node, round] {
        std::this_thread::sleep_for((node - 1) * stagger);
        Outcome out;
        out.round = round;
        std::string why;
        const bool right = (node + round) % 3 != 0;
        const bool ok = PlayOneCall(dir, node, round == 0, right, out, why);
        std::lock_guard<std::mutex> lock(guard);
        if (!ok && failure.empty()) failure = why;
        outcomes.push_back(out);
      });
    }
    for (std::thread& t : callers) t.join();
  }
  return failure;
}

// What the calls of a run came to.
struct Tally {
  int challenges = 0, correct = 0, expectedPoints = 0, refusedSeen = 0, daySpent = 0;
  int listsShownAgain = 0;
  double totalMs = 0, settleMs = 0, refusedMs = 0;
};

Tally TallyOutcomes(const std::vector<Outcome>& outcomes) {
  Tally t;
  for (const Outcome& o : outcomes) {
    if (!o.played) continue;
    ++t.challenges;
    if (o.daySpentByRefusal) ++t.daySpent;
    t.listsShownAgain += o.listsShownAgain;
    // A refused exchange writes no places: timed apart, so that the figure is the cost
    // of an exchange made.
    if (o.refused) {
      ++t.refusedSeen;
      t.refusedMs += o.challengeMs;
    } else {
      t.totalMs += o.challengeMs;
      t.settleMs += o.settleMs;
    }
    if (o.correct) {
      ++t.correct;
      t.expectedPoints += o.stake;
    } else {
      t.expectedPoints += 500;
    }
  }
  return t;
}

// Challenges are timed in blocks of whole rounds of one board, holding at least this
// many challenges between them (a round of one node is one challenge): the figure is the
// median of the blocks' means, so that one slow block (a disk flush, a build elsewhere
// on the machine) does not move it, while each block still counts every wait in it.
constexpr int kChallengesPerBlock = 8;
// One node plays this many boards of its rounds (one caller alone climbs the board, so
// its rounds are few per board), for as many blocks.
constexpr int kOneNodeBoards = 5;

struct Block {
  int board = 0, first = 0;  // the board, and the first round of the block
  auto operator<=>(const Block&) const = default;
};

double MedianBlockMs(const std::vector<std::pair<Block, Outcome>>& timed) {
  std::map<Block, std::pair<double, int>> blocks;  // block: total ms, kept challenges
  for (const auto& [block, o] : timed) {
    if (!o.played || o.refused) continue;
    auto& [ms, count] = blocks[block];
    ms += o.challengeMs;
    ++count;
  }
  std::vector<double> means;
  means.reserve(blocks.size());
  for (const auto& [block, sum] : blocks) means.push_back(sum.first / sum.second);
  if (means.empty()) return 0;
  std::sort(means.begin(), means.end());
  const std::size_t mid = means.size() / 2;
  return means.size() % 2 != 0 ? means[mid] : (means[mid - 1] + means[mid]) / 2;
}

// The violations of one board's run (goal 0 each), by counter.
std::map<std::string, double> Violations(const BoardCheck& check, const Tally& tally, int nodes,
                                         bool pointsMode) {
  const int challenges = tally.challenges, correct = tally.correct;
  const int refused = check.refused;
  std::map<std::string, double> v;
  v["place_violations"] = check.placeViolations;
  v["refused_day_spent"] = tally.daySpent;
  v["lost_pointer_advances"] = check.questionsAsked - check.pointerAdvances;
  v["registration_violations"] = nodes - (check.players - kSeededPlayers);
  v["challenge_count_violations"] = pointsMode ? check.challengedTotal - challenges
                                               : check.challengedTotal - (challenges - refused);
  v["loss_count_violations"] =
      pointsMode ? check.lostTotal - correct : check.lostTotal - (correct - refused);
  v["points_violations"] =
      pointsMode ? static_cast<double>(check.pointsTotal - tally.expectedPoints) : 0;
  v["bulletin_mismatch"] = pointsMode || check.bulletinMatches ? 0 : 1;
  return v;
}

void BM_NodesOnOneBoard(benchmark::State& state) {
  const int nodes = static_cast<int>(state.range(0));
  const int rounds = static_cast<int>(state.range(1));
  const bool pointsMode = state.range(2) != 0;
  const std::chrono::milliseconds stagger{state.range(3)};
  const int boards = nodes == 1 ? kOneNodeBoards : 1;
  const int roundsPerBlock = (kChallengesPerBlock + nodes - 1) / nodes;
  for (auto _ : state) {
    std::vector<std::pair<Block, Outcome>> timed;
    std::vector<Outcome> all;
    std::map<std::string, double> violations;
    double doorCpuMs = 0;
    int refusedExchanges = 0, pushedDown = 0;
    for (int board = 0; board < boards; ++board) {
      // On tmpfs, as the roster benchmark: the figure is the doors' own work and waits,
      // not the disk's (on a shared machine another program's writes can make every
      // sync of the roster ten times slower for minutes).
      const TempDir dir{"/dev/shm"};
      SetUpNodesBoard(dir, nodes, pointsMode);
      std::vector<Outcome> outcomes;
      const double cpuBefore = ChildrenCpuMs();
      const std::string failure = PlayRounds(dir, nodes, rounds, stagger, outcomes);
      if (!failure.empty()) {
        state.SkipWithError(failure.c_str());
        return;
      }
      doorCpuMs += ChildrenCpuMs() - cpuBefore;
      const BoardCheck check = CheckBoard(dir, pointsMode);
      for (const auto& [name, value] :
           Violations(check, TallyOutcomes(outcomes), nodes, pointsMode))
        violations[name] += std::abs(value);
      refusedExchanges += check.refused;
      pushedDown += check.pushedDown;
      for (const Outcome& o : outcomes) {
        timed.push_back({{board, o.round / roundsPerBlock}, o});
        all.push_back(o);
      }
    }
    const Tally tally = TallyOutcomes(all);
    const int kept = tally.challenges - tally.refusedSeen;
    state.counters["challenges"] = tally.challenges;
    state.counters["ms_per_challenge"] = MedianBlockMs(timed);
    state.counters["ms_per_challenge_mean"] = kept ? tally.totalMs / kept : 0;
    state.counters["ms_to_settle"] = kept ? tally.settleMs / kept : 0;
    state.counters["ms_per_refused"] = tally.refusedSeen ? tally.refusedMs / tally.refusedSeen : 0;
    // The doors' own cost, whole calls from start to exit: flat as nodes are added
    // unless the locking costs work (it never spins) or the doors share caches.
    state.counters["door_cpu_ms_per_call"] = doorCpuMs / static_cast<double>(all.size());
    state.counters["refused_exchanges"] = refusedExchanges;
    state.counters["refused_challenger_moved"] = pushedDown;
    state.counters["lists_shown_again"] = tally.listsShownAgain;
    double total = 0;
    for (const auto& [name, value] : violations) {
      state.counters[name] = value;
      total += value;
    }
    state.counters["violations"] = total;
  }
}
BENCHMARK(BM_NodesOnOneBoard)
    ->ArgNames({"nodes", "rounds", "points", "stagger_ms"})
    ->Args({1, 8, 0, 0})
    ->Args({1, 8, 1, 0})
    ->Args({8, 3, 0, 0})
    ->Args({32, 3, 0, 0})
    ->Args({32, 3, 1, 0})
    ->Args({32, 3, 0, 3})
    ->Args({32, 3, 1, 3})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace trivarch::testing
