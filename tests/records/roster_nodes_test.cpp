// Several nodes on one roster: the registration and the exchange of places under the
// roster lock, raced between two processes made deterministic by a hook that holds one
// node inside the lock; the nodes' turns at writing the bulletins; and a record whose
// stored number is not its position.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <memory>
#include <set>

#include "platform/text.h"
#include "records/bulletins.h"
#include "records/roster.h"
#include "records/roster_fixture.h"

namespace trivarch::testing {
namespace {

// Another node on the same board: its own door, settings and roster, its own descriptors.
struct Node {
  Node(const GameSettings& board, const std::string& first, const std::string& last)
      : settings(board) {
    call.TodayStamp = "261222";
    call.CallerLastName = last;
    door.door.caller.FirstName = first;
    door.door.caller.UserName = first + " " + last;
  }
  TestDoor door{TestDoor::Call::kLocal};
  GameSettings settings;
  CallState call;
  Roster roster{door.door, settings, call};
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
  EXPECT_FALSE(tenAgain.roster.ExchangePlaces(9));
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
    BuildBulletins(writing.door.door, writing.roster, writing.settings);
  });
  ASSERT_TRUE(twelve.roster.ExchangePlaces(9));  // the roster lock is not held
  const pid_t next = ::fork();
  if (next == 0) {
    BuildBulletins(waiting.door.door, waiting.roster, waiting.settings);
    ::_exit(0);
  }
  ASSERT_TRUE(SomeoneWaitsOn(settings.RosterFile));
  BuildBulletins(twelve.door.door, twelve.roster, twelve.settings);
  EXPECT_FALSE(dir_.Exists("PYRAMID.TXT"));         // left to the node waiting
  EXPECT_EQ(twelve.roster.CurrentPlayer.place, 9);  // reloaded all the same

  EXPECT_EQ(first.Release(), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(next, &status, 0), next);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  Node reader(settings, "P3", "X");
  reader.roster.LoadRoster();
  EXPECT_EQ(TrimRight(reader.roster.ranking[9].fullName), "P12 X");
  EXPECT_EQ(ReadTextLines("PYRAMID.TXT", 0), PlainPyramidLines(LabelsOf(reader.roster), false));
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

}  // namespace
}  // namespace trivarch::testing
