// The sysop's roster maintenance: finding, removing and resetting players, and the
// tool's refusal to touch a roster while a node holds its lock.
#include "tools/roster_maintenance.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "records/roster_fixture.h"
#include "records/roster_lock.h"
#include "tests/support/temp_dir.h"
#include "tools/roster_command.h"

namespace trivarch::testing {
namespace {

// Four players after a few exchanges (places no longer follow the records), then free
// records.
std::vector<PlayerRecord> Season() {
  // Record numbers are one more than the vector index, and the places run 3, 1, 4, 2, so code that
  // mixes up index, record number and place gives a wrong answer.
  std::vector<PlayerRecord> records = {
      PlayerAt(1, "VELA", "MOREAU", 3, 100, "F"), PlayerAt(2, "ODRIN", "KASK", 1, 2500),
      PlayerAt(3, "PIA", "LU", 4, 0, "F"), PlayerAt(4, "BEREK", "HALVARD", 2, 500)};
  // VELA gets a non-default value in each field a reset can clear, and in reserved, which must
  // survive.
  records[0].timesChallenged = 4;
  records[0].timesLost = 2;
  records[0].lastPlayed = "261221";
  records[0].reserved = 7;
  for (int n = 5; n <= 6; ++n) records.push_back(FreePlayerRecord(static_cast<int16>(n)));
  return records;
}

// The result is an index, not a record number: PIA LU is record 3 and is found at 2. Only the
// whole name matches, so PIA alone finds no one.
TEST(RosterMaintenanceTest, FindsPlayersByFullNameIgnoringCaseAndBlanks) {
  std::vector<PlayerRecord> records = Season();
  EXPECT_EQ(FindPlayer(records, "pia lu"), 2u);
  EXPECT_EQ(FindPlayer(records, "  Odrin   KASK "), 1u);
  EXPECT_EQ(FindPlayer(records, "PIA"), std::nullopt);
  EXPECT_EQ(FindPlayer(records, "XXXXXXXXXXXXXXX"), std::nullopt);
  // As in the game, a later record of the same name is the one that counts.
  records[3].fullName = "PIA LU";
  EXPECT_EQ(FindPlayer(records, "PIA LU"), 3u);
}

// No record but the removed one changes its number or its player: a door in a call
// finds everyone where it read them.
TEST(RosterMaintenanceTest, RemovingFreesTheRecordInPlaceAndClosesThePyramid) {
  std::vector<PlayerRecord> records = Season();
  // The argument is an index too: 1 is record 2. Players below the removed place 1 move up by one,
  // from 3, 4 and 2 to 2, 3 and 1, while the freed record keeps its number.
  RemovePlayer(records, 1);  // ODRIN KASK at place 1
  std::vector<PlayerRecord> expected = Season();
  expected[0].place = 2;
  expected[1] = FreePlayerRecord(2);
  expected[2].place = 3;
  expected[3].place = 1;
  EXPECT_EQ(records, expected);
  EXPECT_EQ(PlayersInUse(records), 3u);
  // The players after the gap are still found, and still counted.
  EXPECT_EQ(FindPlayer(records, "BEREK HALVARD"), 3u);

  // No one stands below the last place, so the other two places stay as they are.
  RemovePlayer(records, 2);  // PIA LU, the last place
  EXPECT_EQ(PlayersInUse(records), 2u);
  EXPECT_EQ(records[2], FreePlayerRecord(3));
  EXPECT_EQ(records[0].place, 2);
  EXPECT_EQ(records[3].place, 1);
  RemovePlayer(records, 2);  // a free record: nothing happens
  EXPECT_EQ(PlayersInUse(records), 2u);
}

// Removing VELA leaves ODRIN, BEREK, PIA at places 1, 2, 3. The reset then numbers in record
// order, so PIA gets 2 and BEREK 3; the free first record uses up no place.
TEST(RosterMaintenanceTest, ANewSeasonNumbersThePlacesOverTheGapsOfRemovedPlayers) {
  std::vector<PlayerRecord> records = Season();
  RemovePlayer(records, 0);
  ResetSeason(records, {.places = true});
  EXPECT_EQ(records[1].place, 1);
  EXPECT_EQ(records[2].place, 2);
  EXPECT_EQ(records[3].place, 3);
  EXPECT_EQ(records[0], FreePlayerRecord(1));
}

TEST(RosterMaintenanceTest, ANewSeasonClearsWhatIsChosenAndKeepsTheNames) {
  struct Case {
    SeasonReset reset;
    int16 place;
    int32 points;
    int16 challenged;
    std::string played;
  };
  // VELA starts at place 3 with 100 points, 4 challenges and 261221. Each of the first four rows
  // sets one flag and expects just that value to change; the last sets them all. A reset of places
  // gives 1 because VELA is the first record.
  const Case cases[] = {
      {{.points = true}, 3, 0, 4, "261221"},
      {{.places = true}, 1, 100, 4, "261221"},
      {{.challenges = true}, 3, 100, 0, "261221"},
      {{.played = true}, 3, 100, 4, "000000"},
      {{.points = true, .places = true, .challenges = true, .played = true}, 1, 0, 0, "000000"},
  };
  for (const Case& c : cases) {
    // ResetSeason changes the records in place, so each case needs a fresh set.
    std::vector<PlayerRecord> records = Season();
    ResetSeason(records, c.reset);
    const PlayerRecord& vela = records[0];
    EXPECT_EQ(vela.fullName, "VELA MOREAU");
    EXPECT_EQ(vela.place, c.place);
    EXPECT_EQ(vela.points, c.points);
    EXPECT_EQ(vela.timesChallenged, c.challenged);
    // Times lost has no flag of its own: it is cleared together with the times challenged, and
    // otherwise stays at 2.
    EXPECT_EQ(vela.timesLost, c.challenged == 0 ? 0 : 2);
    EXPECT_EQ(vela.lastPlayed, c.played);
    EXPECT_EQ(vela.reserved, 7);
    EXPECT_EQ(records[4], FreePlayerRecord(5));
  }
}

// Puts the Season records into a real file, so the tool's commands are tested with their opening,
// locking and writing.
class RosterToolLockTest : public ::testing::Test {
 protected:
  RosterToolLockTest() {
    std::string bytes;
    for (const PlayerRecord& r : Season()) bytes += EncodePlayerRecord(r);
    path_ = dir_.Write("PLAYERS.DAT", bytes);
  }
  // Both streams are emptied first, so the checks see the last command's text only.
  int Run(const std::vector<std::string>& args) {
    out_.str("");
    err_.str("");
    return RunRosterTool(args, out_, err_);
  }
  TempDir dir_;
  std::string path_;
  std::ostringstream out_, err_;
};

// The steps build on each other: the reset and the list work on the file that the removal left. A
// name may come as one argument or as several.
TEST_F(RosterToolLockTest, ShowRemoveAndResetChangeTheFileInPlace) {
  ASSERT_EQ(Run({"show", path_, "vela", "moreau"}), kRosterToolOk) << err_.str();
  EXPECT_NE(out_.str().find("points:       100\n"), std::string::npos) << out_.str();
  EXPECT_NE(out_.str().find("last played:  261221\n"), std::string::npos);

  ASSERT_EQ(Run({"remove", path_, "ODRIN KASK"}), kRosterToolOk) << err_.str();
  EXPECT_EQ(out_.str(), path_ + ": ODRIN KASK removed from place 1; 3 players left\n");
  ASSERT_EQ(Run({"reset", path_, "--points", "--played"}), kRosterToolOk) << err_.str();
  ASSERT_EQ(Run({"list", path_}), kRosterToolOk);
  // Rows come in record order with the place first, so the places read 2, 3, 1. The removed
  // player's record is skipped in the list but still takes its room in the file.
  EXPECT_EQ(out_.str(),
            "2,VELA,MOREAU,F,0,000000\n3,PIA,LU,F,0,000000\n1,BEREK,HALVARD,M,0,000000\n");
  EXPECT_EQ(dir_.Read("PLAYERS.DAT").size(), 6 * kPlayerRecordSize);

  EXPECT_EQ(Run({"show", path_, "ODRIN", "KASK"}), kRosterToolBadInput);
  EXPECT_EQ(err_.str(), path_ + ": no player named ODRIN KASK\n");
  EXPECT_EQ(Run({"remove", path_, "NOBODY"}), kRosterToolBadInput);
  EXPECT_EQ(Run({"reset", path_}), kRosterToolUsage);
  EXPECT_EQ(Run({"reset", path_, "--names"}), kRosterToolUsage);
  EXPECT_EQ(Run({"show", dir_ / "MISSING.DAT", "PIA LU"}), kRosterToolBadInput);
}

TEST_F(RosterToolLockTest, RefusesWhileANodeHoldsTheRosterLock) {
  const std::string before = dir_.Read("PLAYERS.DAT");
  // This descriptor plays the node inside the test's own process. The test works only if a lock
  // belongs to the open file and not to the process; otherwise the tool would not be refused here.
  const int node = ::open(path_.c_str(), O_RDWR);
  ASSERT_EQ(LockFileRange(node, LockKind::kExclusive, kRosterLockRange, {}), LockResult::kLocked);
  const std::vector<std::vector<std::string>> commands = {{"show", path_, "PIA LU"},
                                                          {"list", path_},
                                                          {"remove", path_, "PIA LU"},
                                                          {"reset", path_, "--all"}};
  // An exclusive lock turns away even the commands that only read.
  for (const auto& command : commands) {
    EXPECT_EQ(Run(command), kRosterToolBadInput) << command[0];
    EXPECT_EQ(err_.str(), path_ +
                              ": in use by a node that is playing; nothing done (try again "
                              "in a moment)\n");
  }
  EXPECT_EQ(dir_.Read("PLAYERS.DAT"), before);

  // A node that only reads lets the sysop read too, but not change.
  UnlockFileRange(node, kRosterLockRange);
  // Shared locks can be held side by side, so show gets through; remove has to change the file and
  // is refused.
  ASSERT_EQ(LockFileRange(node, LockKind::kShared, kRosterLockRange, {}), LockResult::kLocked);
  EXPECT_EQ(Run({"show", path_, "PIA LU"}), kRosterToolOk);
  EXPECT_EQ(Run({"remove", path_, "PIA LU"}), kRosterToolBadInput);
  ::close(node);
  // Closing the node's descriptor gave up its lock. The same command now succeeds, which shows
  // that the lock was the reason for the refusal.
  EXPECT_EQ(Run({"remove", path_, "PIA LU"}), kRosterToolOk) << err_.str();
}

}  // namespace
}  // namespace trivarch::testing
