// Several nodes on one roster: the registration and the exchange of places under the
// roster lock, raced between two processes made deterministic by a hook that holds one
// node inside the lock; the nodes' turns at writing the bulletins; a record whose
// stored number is not its position; a node killed between the two writes of an
// exchange, a record cut short, and records that changed hands under a node.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <memory>
#include <set>

#include "game/roster_screens.h"
#include "platform/text.h"
#include "records/bulletins.h"
#include "records/roster.h"
#include "records/roster_fixture.h"
#include "records/roster_journal.h"
#include "tests/support/case_names.h"

namespace trivarch::testing {
namespace {

// Another node on the same board: its own door, settings and roster, its own descriptors.
struct Node {
  Node(const GameSettings& board, const std::string& first, const std::string& last)
      : door(board.BoardDir, TestDoor::Call::kLocal), settings(board) {
    call.TodayStamp = "261222";
    call.CallerLastName = last;
    door.door.caller.FirstName = first;
    door.door.caller.UserName = first + " " + last;
    ConnectToDoor(door.door.output(), door.door.shutdown(), roster);
  }
  TestDoor door;
  GameSettings settings;
  CallState call;
  Roster roster{settings, call, door.door.caller};
};

// Runs `work` in a child process that stops inside the lock of `operation` until
// Release(); the constructor returns once the child holds the lock.
class NodeInsideLock {
 public:
  NodeInsideLock(Roster& roster, std::string operation, const std::function<void()>& work) {
    EXPECT_EQ(::pipe(inside_), 0);
    EXPECT_EQ(::pipe(release_), 0);
    roster.locks.insideLock = [this, operation](std::string_view op) {
      if (op != operation) return;
      char byte = 1;
      if (::write(inside_[1], &byte, 1) != 1 || ::read(release_[0], &byte, 1) != 1) ::_exit(4);
    };
    pid_ = ::fork();
    if (pid_ == 0) {
      try {
        work();
      } catch (...) {
        ::_exit(3);
      }
      ::_exit(0);
    }
    roster.locks.insideLock = nullptr;
    char byte = 0;
    EXPECT_EQ(::read(inside_[0], &byte, 1), 1);
  }
  // Lets the child finish; its exit code.
  int Release() {
    char byte = 1;
    EXPECT_EQ(::write(release_[1], &byte, 1), 1);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    for (int fd : {inside_[0], inside_[1], release_[0], release_[1]}) ::close(fd);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  int inside_[2] = {-1, -1};
  int release_[2] = {-1, -1};
  pid_t pid_ = -1;
};

// True once /proc/locks shows a lock request blocked on the file: a node asleep in
// its wait for a lock that another holds. Looked for a bounded number of times.
bool SomeoneWaitsOn(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  const std::string inode = ":" + std::to_string(st.st_ino) + " ";
  for (int look = 0; look < 200000; ++look) {
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);)
      if (line.find("->") != std::string::npos && line.find(inode) != std::string::npos)
        return true;
  }
  return false;
}

class RosterNodesTest : public RosterTest {
 protected:
  // Players 1..n, each at the place of their record.
  void WritePlayers(int n) {
    std::vector<PlayerRecord> players;
    for (int i = 1; i <= n; ++i) players.push_back(Player(i, "P" + std::to_string(i), "X", i));
    WriteRoster(players);
  }
  // Every place from 1 to `players` held by exactly one record.
  void ExpectOnePlayerPerPlace(int players) {
    std::multiset<int> places;
    for (int n = 1; n <= players; ++n) places.insert(StoredRecord(n).place);
    for (int p = 1; p <= players; ++p) EXPECT_EQ(places.count(p), 1u) << "place " << p;
  }
  std::string ErrorLog() { return dir_.Exists("TESSEL.ERR") ? dir_.Read("TESSEL.ERR") : ""; }
  // Runs `work` in a child process; its exit code (-1 when a signal ended it).
  static int InChild(const std::function<void()>& work) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      work();
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST_F(RosterNodesTest, TwoCallersRegisteringAtOnceGetTwoRecords) {
  WritePlayers(10);
  Node ann(settings, "ANN", "ALPHA");
  Node bob(settings, "BOB", "BETA");
  ann.roster.LoadRoster();
  bob.roster.LoadRoster();
  ASSERT_EQ(ann.roster.state.firstFreeRecord, 11);
  ASSERT_EQ(bob.roster.state.firstFreeRecord, 11);

  NodeInsideLock annRegistering(ann.roster, "register", [&] { ann.roster.RegisterNewPlayer(); });
  // While Ann's node holds the lock Bob's cannot claim a record: with no wait it gives up
  // politely through the error trap instead of taking record 11 as well.
  bob.roster.locks.wait = std::chrono::milliseconds{0};
  EXPECT_EQ(bob.door.ExpectExit([&] { bob.roster.RegisterNewPlayer(); }), 1);
  EXPECT_NE(ErrorLog().find("ERROR #  70  in Line 412"), std::string::npos) << ErrorLog();
  EXPECT_TRUE(StoredRecord(11).isFree());
  EXPECT_EQ(annRegistering.Release(), 0);

  Node bobAgain(settings, "BOB", "BETA");
  bobAgain.roster.LoadRoster();  // as the error trap left it: a fresh call
  bobAgain.roster.state.firstFreeRecord = 11;
  ASSERT_TRUE(bobAgain.roster.RegisterNewPlayer());
  EXPECT_EQ(StoredRecord(11).fullName, "ANN ALPHA");
  EXPECT_EQ(StoredRecord(12).fullName, "BOB BETA");
  EXPECT_EQ(bobAgain.roster.CurrentPlayer.place, 12);
}

TEST_F(RosterNodesTest, AnExchangeWithADefenderWhoHasMovedIsRefused) {
  WritePlayers(12);
  Node twelve(settings, "P12", "X");  // challenges place 9
  Node ten(settings, "P10", "X");     // challenges place 9 too, a moment later
  Node tenAgain(settings, "P10", "X");
  for (Node* node : {&twelve, &ten, &tenAgain}) node->roster.LoadRoster();

  NodeInsideLock twelveWins(twelve.roster, "exchange", [&] { twelve.roster.ExchangePlaces(9); });
  ten.roster.locks.wait = std::chrono::milliseconds{0};
  EXPECT_EQ(ten.door.ExpectExit([&] { ten.roster.ExchangePlaces(9); }), 1);
  EXPECT_EQ(twelveWins.Release(), 0);
  EXPECT_EQ(StoredRecord(12).place, 9);
  EXPECT_EQ(StoredRecord(9).place, 12);

  // The table still shows P9 at place 9; the file no longer does.
  EXPECT_EQ(tenAgain.roster.ExchangePlaces(9), SaveRefusal::kDefenderMoved);
  EXPECT_EQ(tenAgain.roster.CurrentPlayer.place, 10);
  EXPECT_EQ(StoredRecord(10).place, 10);
  EXPECT_EQ(StoredRecord(9).timesChallenged, 1);
  ExpectOnePlayerPerPlace(12);
}

TEST_F(RosterNodesTest, PointsOfTwoNodesAddUpInsteadOfTheLastWriterWinning) {
  settings.PointsMode = true;
  WriteRoster({Player(1, "ANN", "ALPHA", 1, 3000), Player(2, "BOB", "BETA", 2, 2000),
               Player(3, "CY", "GAMMA", 3, 1000)});
  Node bob(settings, "BOB", "BETA");
  Node cy(settings, "CY", "GAMMA");
  bob.roster.LoadRoster();
  cy.roster.LoadRoster();
  // Both fail against Ann: each node adds its 500 to what the file holds.
  for (Node* node : {&bob, &cy}) {
    node->roster.ranking[1].points += 500;
    node->roster.SavePointsResult(1, false);
  }
  EXPECT_EQ(StoredRecord(1).points, 4000);
}

// While one node writes the bulletins and another waits for its turn, a third node
// leaves them to the one waiting, which loads the roster after the third's change: the
// bulletins end showing it, written by two nodes rather than three.
TEST_F(RosterNodesTest, ANodeFindingAnotherWaitingToWriteTheBulletinsLeavesThemToIt) {
  WritePlayers(12);
  Node writing(settings, "P1", "X");
  Node waiting(settings, "P2", "X");
  Node twelve(settings, "P12", "X");
  for (Node* node : {&writing, &waiting, &twelve}) node->roster.LoadRoster();

  NodeInsideLock first(writing.roster, "bulletins", [&] {
    BuildBulletins(writing.door.door.output(), writing.door.door.clock(), writing.roster,
                   writing.settings);
  });
  ASSERT_EQ(twelve.roster.ExchangePlaces(9), SaveRefusal::kNone);  // the roster lock is not held
  const pid_t next = ::fork();
  if (next == 0) {
    BuildBulletins(waiting.door.door.output(), waiting.door.door.clock(), waiting.roster,
                   waiting.settings);
    ::_exit(0);
  }
  ASSERT_TRUE(SomeoneWaitsOn(roster.FilePath()));
  BuildBulletins(twelve.door.door.output(), twelve.door.door.clock(), twelve.roster,
                 twelve.settings);
  EXPECT_FALSE(dir_.Exists("PYRAMID.TXT"));         // left to the node waiting
  EXPECT_EQ(twelve.roster.CurrentPlayer.place, 9);  // reloaded all the same

  EXPECT_EQ(first.Release(), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(next, &status, 0), next);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  Node reader(settings, "P3", "X");
  reader.roster.LoadRoster();
  EXPECT_EQ(TrimRight(reader.roster.ranking[9].fullName), "P12 X");
  EXPECT_EQ(ReadTextLines(dir_ / "PYRAMID.TXT", 0),
            PlainPyramidLines(LabelsOf(reader.roster), false));
}

TEST_F(RosterNodesTest, AStoredNumberThatIsNotThePositionIsRepairedAndLogged) {
  PlayerRecord damaged = Player(3, "JOHN", "SMITH", 3);
  damaged.recordNumber = 5;  // as a damaged file holds it
  WriteRoster({Player(1, "A", "ONE", 1), Player(2, "B", "TWO", 2), damaged,
               Player(4, "C", "FOUR", 4), Player(5, "D", "FIVE", 5)});
  roster.LoadRoster();
  ASSERT_EQ(roster.CurrentPlayer.recordNumber, 3);
  roster.MarkPlayedToday();
  EXPECT_EQ(StoredRecord(3).lastPlayed, "261222");
  EXPECT_EQ(StoredRecord(3).recordNumber, 3);
  EXPECT_EQ(StoredRecord(5), Player(5, "D", "FIVE", 5));
  EXPECT_NE(ErrorLog().find("ERROR #  63  in Line 414"), std::string::npos) << ErrorLog();
}

// What lies at the journal's name before the exchange that is killed: a journal is kept
// from one update to the next, marked done, and the next update writes over it.
enum class JournalBefore { kNone, kLeftByAnEarlierExchange, kLongerLeftover };
struct KilledExchange {
  const char* name;
  JournalBefore before;
  friend void PrintTo(const KilledExchange& c, std::ostream* os) { *os << c.name; }
};

class KilledExchangeTest : public RosterNodesTest,
                           public ::testing::WithParamInterface<KilledExchange> {};

TEST_P(KilledExchangeTest, AKillBetweenTheTwoWritesOfAnExchangeIsMadeWholeByTheNextLoad) {
  WritePlayers(12);
  const std::string journal = RosterJournalPath(roster.FilePath());
  if (GetParam().before == JournalBefore::kLeftByAnEarlierExchange) {
    Node five(settings, "P5", "X");
    five.roster.LoadRoster();
    ASSERT_EQ(five.roster.ExchangePlaces(2), SaveRefusal::kNone);
    ASSERT_TRUE(dir_.Exists("TRVAUSER.DAT.jnl"));  // kept, marked done
  } else if (GetParam().before == JournalBefore::kLongerLeftover) {
    std::ofstream(journal, std::ios::binary) << "DONE" << std::string(1000, 'J');
  }
  Node twelve(settings, "P12", "X");
  twelve.roster.LoadRoster();
  EXPECT_EQ(ErrorLog(), "");  // a journal marked done is no update to repair
  const int code = InChild([&] {
    twelve.roster.locks.insideLock = [](std::string_view op) {
      if (op == "exchange in part") ::_exit(9);  // as kill -9 would end it, right there
    };
    twelve.roster.ExchangePlaces(9);
  });
  ASSERT_EQ(code, 9) << "the node was not stopped between the two writes";
  // As the kill left the file: the defender written, the challenger not yet.
  EXPECT_EQ(StoredRecord(9).place, 12);
  EXPECT_EQ(StoredRecord(12).place, 12);

  Node next(settings, "P1", "X");
  next.roster.LoadRoster();
  ExpectOnePlayerPerPlace(12);
  EXPECT_EQ(TrimRight(next.roster.ranking[9].fullName), "P12 X");
  EXPECT_EQ(StoredRecord(12).lastPlayed, "261222");
  EXPECT_EQ(StoredRecord(9).timesLost, 1);
  EXPECT_NE(ErrorLog().find("ERROR #  63  in Line 415"), std::string::npos) << ErrorLog();
  EXPECT_FALSE(dir_.Exists("TRVAUSER.DAT.jnl"));
}

INSTANTIATE_TEST_SUITE_P(Journals, KilledExchangeTest,
                         ::testing::Values(KilledExchange{"NoJournalYet", JournalBefore::kNone},
                                           KilledExchange{"OneAnEarlierExchangeMarkedDone",
                                                          JournalBefore::kLeftByAnEarlierExchange},
                                           KilledExchange{"ALongerLeftover",
                                                          JournalBefore::kLongerLeftover}),
                         CaseName());

TEST_F(RosterNodesTest, ARecordCutShortAtTheEndIsCutOffByTheNextLoadAndLogged) {
  WritePlayers(3);
  std::ofstream(roster.FilePath(), std::ios::app | std::ios::binary) << std::string(40, 'Z');
  roster.LoadRoster();
  EXPECT_EQ(StoredCount(), 503);
  EXPECT_EQ(dir_.Read("TRVAUSER.DAT").size(), 503 * kPlayerRecordSize);
  EXPECT_NE(ErrorLog().find("ERROR #  63  in Line 417"), std::string::npos) << ErrorLog();
}

// A full disk (here a file-size limit) while a registration grows the roster.
TEST_F(RosterNodesTest, AGrowthTheDiskCannotHoldLeavesOnlyWholeRecords) {
  WriteRoster({Player(1, "A", "ONE", 1), Player(2, "B", "TWO", 2)}, 0);
  const std::size_t size = dir_.Read("TRVAUSER.DAT").size();
  Node newcomer(settings, "NEW", "ONE");
  newcomer.roster.LoadRoster();
  InChild([&] {
    const rlimit limit{size + 1000, size + 1000};
    std::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    newcomer.door.ExpectExit([&] { newcomer.roster.RegisterNewPlayer(); });
  });
  EXPECT_EQ(dir_.Read("TRVAUSER.DAT").size(), size);
}

// A full disk refuses the exchange's journal, which is written before either record:
// the result is refused whole, with nothing of it in the roster, a line in the error
// log, and no error trap: the call goes on.
TEST_F(RosterNodesTest, AnExchangeTheDiskRefusesIsRefusedWholeAndTheCallGoesOn) {
  WritePlayers(12);
  Node twelve(settings, "P12", "X");
  twelve.roster.LoadRoster();
  ASSERT_TRUE(twelve.roster.MarkPlayedToday());
  const std::string before = dir_.Read("TRVAUSER.DAT");
  const int refusal = InChild([&] {
    const rlimit limit{100, 100};  // less than a journal of two records
    std::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const int code =
        twelve.door.ExpectExit([&] { ::_exit(static_cast<int>(twelve.roster.ExchangePlaces(9))); });
    ::_exit(100 + code);  // the error trap ended it
  });
  EXPECT_EQ(refusal, static_cast<int>(SaveRefusal::kNotWritten));
  EXPECT_EQ(dir_.Read("TRVAUSER.DAT"), before);
  EXPECT_FALSE(dir_.Exists("TRVAUSER.DAT.jnl"));
  EXPECT_NE(ErrorLog().find("Tessel: ERROR #  57  in Line"), std::string::npos) << ErrorLog();
}

TEST_F(RosterNodesTest, ANameOfFifteenXsIsAPlayerNotAFreeRecord) {
  WritePlayers(2);
  Node forger(settings, "XXXXXXXXXXXXXXXXXX", "EVIL");
  forger.roster.LoadRoster();
  ASSERT_TRUE(forger.roster.RegisterNewPlayer());
  ASSERT_EQ(forger.roster.CurrentPlayer.recordNumber, 3);

  Node again(settings, "XXXXXXXXXXXXXXXXXX", "EVIL");
  again.roster.LoadRoster();
  EXPECT_FALSE(again.roster.state.isNewPlayer);
  EXPECT_EQ(again.roster.CurrentPlayer.recordNumber, 3);
  EXPECT_EQ(TrimRight(again.roster.ranking[3].fullName), "XXXXXXXXXXXXXXXXXX EVIL");
  Node next(settings, "NEW", "ONE");
  next.roster.LoadRoster();
  ASSERT_TRUE(next.roster.RegisterNewPlayer());
  EXPECT_EQ(next.roster.CurrentPlayer.recordNumber, 4);
  EXPECT_EQ(next.roster.CurrentPlayer.place, 4);
  EXPECT_EQ(StoredRecord(3).fullName, "XXXXXXXXXXXXXXXXXX EVIL");
}

// An old roster's names may hold control characters; the caller's name was blanked
// at the drop file, and the stored one is compared as it is blanked too.
TEST_F(RosterNodesTest, AStoredNameWithAControlCharacterStillFindsItsCaller) {
  for (const bool points : {false, true}) {
    SCOPED_TRACE(points ? "points" : "pyramid");
    settings.PointsMode = points;
    WritePlayers(3);
    std::string bytes = EncodePlayerRecord(Player(2, "JOHN", "SMITH", 2, 900));
    bytes[32 + 4] = '\x01';   // "JOHN\x01SMITH"
    bytes[32 + 10] = '\x07';  // and a bell after it, before the padding
    RecordFile(roster.FilePath(), kPlayerRecordSize, RecordFile::Mode::kReadWrite, 0)
        .Write(2, bytes);
    Node john(settings, "JOHN", "SMITH");
    john.roster.LoadRoster();
    EXPECT_FALSE(john.roster.state.isNewPlayer);
    EXPECT_EQ(john.roster.CurrentPlayer.recordNumber, 2);
    if (points) {
      EXPECT_EQ(john.roster.StandingAt(1).fullName, "JOHN SMITH");
    }
  }
}

// The sysop took P9 off (in place) and a new caller took the record while P12's node
// was in its call: nothing of P12's challenge lands on the newcomer.
TEST_F(RosterNodesTest, ANodeNeverWritesToARecordThatIsNoLongerItsPlayers) {
  WritePlayers(12);
  Node twelve(settings, "P12", "X");
  twelve.roster.LoadRoster();
  ASSERT_TRUE(twelve.roster.MarkPlayedToday());
  StoreRecord(FreePlayerRecord(9));
  Node newcomer(settings, "NEW", "ONE");
  newcomer.roster.LoadRoster();
  ASSERT_TRUE(newcomer.roster.RegisterNewPlayer());
  ASSERT_EQ(newcomer.roster.CurrentPlayer.recordNumber, 9);
  const PlayerRecord newcomersRecord = StoredRecord(9);

  EXPECT_EQ(twelve.roster.ExchangePlaces(9), SaveRefusal::kRecordTaken);
  twelve.roster.RecordFailedChallenge(9);
  EXPECT_EQ(StoredRecord(9), newcomersRecord);
  EXPECT_EQ(StoredRecord(12).place, 12);

  // The caller's own record taken off: their node writes nothing more to it.
  StoreRecord(FreePlayerRecord(12));
  EXPECT_FALSE(twelve.roster.MarkPlayedToday());
  EXPECT_FALSE(twelve.roster.RefreshCaller());
  EXPECT_EQ(StoredRecord(12), FreePlayerRecord(12));
}

// A load during a call shows the roster as it is now: a place the sysop's removal
// emptied is empty, not the player who stood there at the last load.
TEST_F(RosterNodesTest, ALoadDuringTheCallShowsAPlaceEmptiedMeanwhileAsEmpty) {
  WritePlayers(12);
  Node five(settings, "P5", "X");
  five.roster.LoadRoster();
  StoreRecord(FreePlayerRecord(12));
  five.roster.LoadRecords();
  EXPECT_EQ(five.roster.ranking[12].recordNumber, 0);
  EXPECT_EQ(five.roster.PyramidLabel(12), std::string(10, '\xdb'));
}

// P8 beats P5 while P5's node waits for the lock to store its win against place 2:
// from place 8, place 2 is out of reach, and P5's day is given back.
TEST_F(RosterNodesTest, AChallengerPushedDownMeanwhileGainsNoMoreThanThreePlaces) {
  WritePlayers(12);
  Node five(settings, "P5", "X");
  Node eight(settings, "P8", "X");
  five.roster.LoadRoster();
  eight.roster.LoadRoster();
  ASSERT_TRUE(five.roster.MarkPlayedToday());

  NodeInsideLock eightWins(eight.roster, "exchange", [&] { eight.roster.ExchangePlaces(5); });
  const pid_t fiveTries = ::fork();
  if (fiveTries == 0) {
    const SaveRefusal refusal = five.roster.ExchangePlaces(2);
    ::_exit(refusal == SaveRefusal::kOutOfReach && five.roster.CurrentPlayer.place == 8 ? 0 : 1);
  }
  ASSERT_TRUE(SomeoneWaitsOn(roster.FilePath()));
  EXPECT_EQ(eightWins.Release(), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(fiveTries, &status, 0), fiveTries);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  EXPECT_EQ(StoredRecord(5).place, 8);
  EXPECT_EQ(StoredRecord(8).place, 5);
  EXPECT_EQ(StoredRecord(2).place, 2);
  EXPECT_EQ(StoredRecord(2).timesChallenged, 0);
  EXPECT_EQ(StoredRecord(5).lastPlayed, "000000");  // the day unspent
  ExpectOnePlayerPerPlace(12);
}

}  // namespace
}  // namespace trivarch::testing
