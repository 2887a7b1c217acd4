// Loading the roster, registering players and the record updates after a challenge.
#include "records/roster.h"

#include <gtest/gtest.h>

#include <fstream>

#include "game/roster_screens.h"
#include "records/roster_fixture.h"

namespace trivarch::testing {
namespace {

using RosterLoadTest = RosterTest;

// The steps build on one another: a load that finds no file and creates it, a registration, and a
// second load. That last load has to find the caller through the stored record, so a registration
// that changed memory alone would fail here. The first and last of the 500 new records are checked
// to carry their own numbers.
TEST_F(RosterLoadTest, MissingRosterIsCreatedAndTheFirstPlayerTakesRecordOne) {
  LoadRosterOnScreen(door.output(), roster);
  EXPECT_NE(ScreenRow(10).find("Hold on a second while I get the other players"),
            std::string::npos);
  EXPECT_NE(ScreenRow(11).find("Creating new Users File"), std::string::npos);
  EXPECT_TRUE(roster.state.rosterCreated);
  EXPECT_TRUE(roster.state.isNewPlayer);
  EXPECT_EQ(roster.state.firstFreeRecord, 1);
  ASSERT_EQ(StoredCount(), 500);
  EXPECT_EQ(StoredRecord(1), FreePlayerRecord(1));
  EXPECT_EQ(StoredRecord(500), FreePlayerRecord(500));
  // In pyramid mode an unused slot equals EmptyTableEntry(), not the free record on file. ASSERT
  // ends the test at the first wrong slot instead of printing up to 401 failures.
  for (int p = 1; p <= 401; ++p) ASSERT_EQ(roster.ranking[p], EmptyTableEntry()) << p;

  // The sex has to be set between load and registration, because registration stores what
  // CurrentPlayer holds at that moment.
  roster.CurrentPlayer.sex = "F";
  RegisterOnScreen(door.output(), roster);
  EXPECT_NE(ScreenRow(5).find("Welcome to Trivarch"), std::string::npos);
  PlayerRecord expected = Player(1, "JOHN", "SMITH", 1, 0, "F");
  EXPECT_EQ(StoredRecord(1), expected);
  EXPECT_EQ(roster.ranking[1], expected);
  EXPECT_EQ(roster.CurrentPlayer, expected);
  EXPECT_EQ(StoredCount(), 500);

  roster.LoadRoster();
  EXPECT_FALSE(roster.state.isNewPlayer);
  // The label is the first initial and the last name centred in ten characters: "J SMITH" takes
  // seven, and of the three spaces left over two go in front and one behind.
  EXPECT_EQ(roster.PyramidLabel(1), "  J SMITH ");
}

TEST_F(RosterLoadTest, ARosterWithoutRecordsIsMadeAnewInBothModes) {
  for (const bool pointsMode : {false, true}) {
    SCOPED_TRACE(pointsMode ? "points mode" : "pyramid mode");
    settings.PointsMode = pointsMode;
    { std::ofstream truncated(roster.FilePath(), std::ios::trunc); }
    // The stream is closed by now, so the load meets a file that exists but has no bytes, unlike
    // the missing file above. On the second pass the truncation also removes the 500 records made
    // by the first.
    roster.LoadRoster();
    EXPECT_TRUE(roster.state.rosterCreated);
    EXPECT_TRUE(roster.state.isNewPlayer);
    EXPECT_EQ(StoredCount(), 500);
  }
}

// The pyramid has 28 places, all taken here. A newcomer still gets a record, and the place is the
// record's number, 29, which lies outside the pyramid.
TEST_F(RosterLoadTest, TheTwentyNinthPlayerWaitsBelowThePyramid) {
  std::vector<PlayerRecord> players;
  for (int n = 1; n <= 28; ++n) players.push_back(Player(n, "P" + std::to_string(n), "LAST", n));
  WriteRoster(players);
  SetCaller("NEW", "COMER");
  roster.LoadRoster();
  EXPECT_TRUE(roster.state.isNewPlayer);
  EXPECT_FALSE(roster.state.rosterCreated);
  EXPECT_EQ(roster.state.firstFreeRecord, 29);
  EXPECT_EQ(roster.ranking[10].fullName, "P10 LAST");

  roster.CurrentPlayer.sex = "M";
  roster.RegisterNewPlayer();
  EXPECT_EQ(StoredRecord(29), Player(29, "NEW", "COMER", 29));
  EXPECT_EQ(roster.CurrentPlayer.place, 29);

  roster.LoadRoster();
  EXPECT_FALSE(roster.state.isNewPlayer);
  EXPECT_EQ(roster.CurrentPlayer.recordNumber, 29);
  // Being registered and being in the table are separate things: the second load finds the caller
  // in record 29, but place 29 is past the last pyramid place, so its slot stays empty.
  EXPECT_EQ(roster.ranking[29], EmptyTableEntry());
}

// The places sit on both sides of the limits: -1, 0 and 29 must be dropped, 5 and 28 kept. The
// stored place is used as the index into the table, so one out of range must not reach it. Slot 0
// is checked as well, since it would otherwise take in the player without a place.
TEST_F(RosterLoadTest, OnlyPlacesOneToTwentyEightEnterTheTable) {
  WriteRoster({Player(1, "ZERO", "P", 0), Player(2, "FIVE", "P", 5), Player(3, "HIGH", "P", 29),
               Player(4, "NEG", "P", -1), Player(5, "TOP", "P", 28)});
  roster.LoadRoster();
  for (int p = 0; p <= 401; ++p) {
    if (p == 5 || p == 28) continue;
    ASSERT_EQ(roster.ranking[p], EmptyTableEntry()) << p;
  }
  EXPECT_EQ(roster.ranking[5].firstName, "FIVE");
  EXPECT_EQ(roster.ranking[28].firstName, "TOP");
}

// Records 1 and 3 both match the caller, and the load keeps the last match, record 3 with place 7.
// The spaces after the name must not count in the comparison, or the caller would be taken for a
// new player.
TEST_F(RosterLoadTest, CallerIsFoundByNameAndALaterRecordWins) {
  WriteRoster(
      {Player(1, "JOHN", "SMITH", 3), Player(2, "ANN", "LEE", 1), Player(3, "JOHN", "SMITH", 7)});
  door.caller.UserName = "JOHN SMITH   ";
  roster.LoadRoster();
  EXPECT_FALSE(roster.state.isNewPlayer);
  EXPECT_EQ(roster.CurrentPlayer.recordNumber, 3);
  EXPECT_EQ(roster.CurrentPlayer.place, 7);
}

// The load replaces the caller's name before it searches. Without that, "SYSOP" would match no
// record and the sysop would be registered a second time beside GRACE HOPPER.
TEST_F(RosterLoadTest, SysopIsLookedUpAndRegisteredUnderTheConfiguredName) {
  WriteRoster({Player(1, "GRACE", "HOPPER", 1), Player(2, "ANN", "LEE", 2)});
  door.caller.UserName = "SYSOP";
  door.caller.FirstName = "SYSOP";
  roster.LoadRoster();
  EXPECT_EQ(door.caller.UserName, "GRACE HOPPER");
  EXPECT_FALSE(roster.state.isNewPlayer);
  EXPECT_EQ(roster.CurrentPlayer.recordNumber, 1);
}

// A new record takes first and last name separately, so replacing UserName is not enough. By the
// end of the registration both parts have to be the configured ones, even though the first name
// came in empty and the last name as "Sysop".
TEST_F(RosterLoadTest, ASysopWithoutFirstNameRegistersUnderTheConfiguredName) {
  WriteRoster({Player(1, "ANN", "LEE", 1)});
  door.caller.UserName = "SYSOP";
  door.caller.FirstName = "";
  call.CallerLastName = "Sysop";
  roster.LoadRoster();
  ASSERT_TRUE(roster.state.isNewPlayer);
  roster.CurrentPlayer.sex = "M";
  roster.RegisterNewPlayer();
  EXPECT_EQ(StoredRecord(2), Player(2, "GRACE", "HOPPER", 2));
  EXPECT_EQ(door.caller.FirstName, "GRACE");
  EXPECT_EQ(call.CallerLastName, "HOPPER");
}

// The stored full name is cut to 30 characters and the last name to 15. The lookup therefore has
// to compare the caller's name cut in the same way; with the uncut name the second load would find
// nobody and make the player new again at every call.
TEST_F(RosterLoadTest, ANameLongerThanItsFieldStillFindsItsRecord) {
  SetCaller("BARTHOLOMEW", "FITZWILLIAM-MONTGOMERY-SMYTHE");
  roster.LoadRoster();
  roster.RegisterNewPlayer();
  EXPECT_EQ(StoredRecord(1).fullName, "BARTHOLOMEW FITZWILLIAM-MONTGO");
  EXPECT_EQ(StoredRecord(1).lastName, "FITZWILLIAM-MON");
  roster.LoadRoster();
  EXPECT_FALSE(roster.state.isNewPlayer);
}

// With 500 players and no free record the load reports firstFreeRecord 0, meaning none.
// Registration then extends the file by 500 records: the newcomer takes 501, the rest up to 1000
// are free, and the old first and last records stay as they were.
TEST_F(RosterLoadTest, AFullRosterGrowsInsteadOfLosingAPlayer) {
  std::vector<PlayerRecord> players;
  for (int n = 1; n <= 500; ++n) players.push_back(Player(n, "P" + std::to_string(n), "X", n));
  WriteRoster(players, 0);
  SetCaller("LATE", "ARRIVAL");
  roster.LoadRoster();
  EXPECT_TRUE(roster.state.isNewPlayer);
  EXPECT_EQ(roster.state.firstFreeRecord, 0);
  roster.CurrentPlayer.sex = "M";
  roster.RegisterNewPlayer();

  EXPECT_EQ(StoredRecord(1), players[0]);
  EXPECT_EQ(StoredRecord(500), players[499]);
  EXPECT_EQ(StoredRecord(501), Player(501, "LATE", "ARRIVAL", 501));
  EXPECT_EQ(StoredCount(), 1000);
  EXPECT_EQ(StoredRecord(1000), FreePlayerRecord(1000));
}

// Places are stored in 16 bits: a pyramid grows to 65,535 players and then refuses a
// newcomer, leaving the file as it was; points mode stores no places and goes on.
TEST_F(RosterLoadTest, APyramidStopsAtItsLastStoredPlaceAndPointsModeGoesOn) {
  struct Case {
    bool pointsMode;
    int players;
    int32 registeredAt;  // 0 = refused
    // Growth goes in steps of 500, cut off in pyramid mode at 65,535: 65,200 + 500 would be
    // 65,700, so the file ends at 65,535. Points mode has no such limit, and 65,535 + 500 gives
    // 66,035.
    std::int64_t recordsAfter;
  };
  for (const Case c : {Case{false, 65200, 65201, 65535}, Case{false, 65535, 0, 65535},
                       Case{true, 65535, 65536, 66035}}) {
    SCOPED_TRACE(std::to_string(c.players) +
                 (c.pointsMode ? " in points mode" : " in pyramid mode"));
    settings.PointsMode = c.pointsMode;
    std::vector<PlayerRecord> players;
    for (int n = 1; n <= c.players; ++n)
      players.push_back(Player(n, "P" + std::to_string(n), "X", n));
    WriteRoster(players, 0);
    SetCaller("LATE", "ARRIVAL");
    // The three cases share one roster object, so this puts it back to "no free record known"
    // before each load, and a number left by the case before cannot be taken for a free record.
    roster.state.firstFreeRecord = 0;
    roster.LoadRoster();
    ASSERT_TRUE(roster.state.isNewPlayer);
    roster.CurrentPlayer.sex = "M";

    // The return value tells the caller whether a record was written; on a refusal it is false and
    // the record count stays the same.
    EXPECT_EQ(roster.RegisterNewPlayer(), c.registeredAt != 0);
    EXPECT_EQ(StoredCount(), c.recordsAfter);
    EXPECT_EQ(StoredRecord(c.players), players.back());
    if (c.registeredAt == 0) continue;
    EXPECT_EQ(roster.CurrentPlayer.recordNumber, c.registeredAt);
    EXPECT_EQ(roster.CurrentPlayer.place, c.registeredAt);
    // In memory the place is the full number, but 65,536 does not fit into the 16 bits on file, so
    // 0 is expected there. For 65,201 the two agree.
    const PlayerRecord stored = StoredRecord(c.registeredAt);
    EXPECT_EQ(stored.fullName, "LATE ARRIVAL");
    EXPECT_EQ(stored.place, c.registeredAt <= 65535 ? c.registeredAt : 0);

    // The next call finds the newcomer where they are, and their updates land there.
    roster.LoadRoster();
    EXPECT_FALSE(roster.state.isNewPlayer);
    EXPECT_EQ(roster.CurrentPlayer.recordNumber, c.registeredAt);
    roster.MarkPlayedToday();
    EXPECT_EQ(StoredRecord(c.registeredAt).lastPlayed, "261222");
    // Both cases that get this far look at record 1: 65,201 - 65,535 is negative, and 65,536 -
    // 65,535 is 1. Its date must still be the initial one, which shows that a high record number
    // did not wrap round to the start of the file.
    EXPECT_EQ(StoredRecord(c.registeredAt - 65535 > 0 ? c.registeredAt - 65535 : 1).lastPlayed,
              "000000");
  }
}

// The free record found by the load is only a hint, because another node can fill it before the
// registration. Registration has to look at the file again and move on: record 2 is taken, so the
// newcomer gets record 3, and place 3 with it.
TEST_F(RosterLoadTest, ARecordTakenByAnotherNodeSinceTheLoadIsNotOverwritten) {
  WriteRoster({Player(1, "ANN", "LEE", 1)});
  SetCaller("NEW", "COMER");
  roster.LoadRoster();
  ASSERT_EQ(roster.state.firstFreeRecord, 2);
  const PlayerRecord other = Player(2, "OTHER", "NODE", 2);
  StoreRecord(other);
  roster.CurrentPlayer.sex = "M";
  roster.RegisterNewPlayer();
  EXPECT_EQ(StoredRecord(2), other);
  EXPECT_EQ(StoredRecord(3), Player(3, "NEW", "COMER", 3));
}

using PointsRosterTest = RosterTest;

// Here points mode differs from pyramid mode: with nobody registered, the free record 1 still
// counts as one player and stands in slot 1, where the pyramid would show an empty entry. The
// caller must nevertheless be new and record 1 still free.
TEST_F(PointsRosterTest, AnEmptyRosterShowsRecordOneAsItIs) {
  settings.PointsMode = true;
  LoadRosterOnScreen(door.output(), roster);
  EXPECT_NE(ScreenRow(12).find("Sorting Points!"), std::string::npos);
  EXPECT_EQ(roster.state.playerCount, 1);
  EXPECT_EQ(roster.state.firstFreeRecord, 1);
  EXPECT_EQ(roster.ranking[1], FreePlayerRecord(1));
  EXPECT_TRUE(roster.state.isNewPlayer);
}

// The points 1500, 800 and 0 give the order ANN, BOB, JOHN, whatever places are stored. JOHN is
// third, so CurrentPlayer.place becomes 3, while his entry in the table still says 1.
TEST_F(PointsRosterTest, PlayersAreOrderedByPointsAndTheCallersPlaceIsTheirPosition) {
  settings.PointsMode = true;
  WriteRoster({Player(1, "ANN", "LEE", 9, 1500), Player(2, "JOHN", "SMITH", 1, 0),
               Player(3, "BOB", "RAY", 4, 800)});
  roster.LoadRoster();
  EXPECT_EQ(roster.state.playerCount, 3);
  EXPECT_EQ(roster.ranking[1].firstName, "ANN");
  EXPECT_EQ(roster.ranking[2].firstName, "BOB");
  EXPECT_EQ(roster.ranking[3].firstName, "JOHN");
  EXPECT_EQ(roster.ranking[3].place, 1);  // the table keeps the stored record
  EXPECT_FALSE(roster.state.isNewPlayer);
  EXPECT_EQ(roster.CurrentPlayer.place, 3);
  EXPECT_EQ(roster.state.firstFreeRecord, 4);
}

// The standings are sorted between two reads under the lock; points another node saves
// in between are neither lost nor counted twice by the next save, and the table keeps
// the order it was sorted in.
TEST_F(PointsRosterTest, PointsSavedWhileTheStandingsSortAreKept) {
  settings.PointsMode = true;
  WriteRoster({Player(1, "ANN", "LEE", 1, 1500), Player(2, "JOHN", "SMITH", 2, 100),
               Player(3, "BOB", "RAY", 3, 800)});
  std::vector<std::string> locked;
  // The hook runs inside each lock with the name of the operation. Storing at "load table" puts
  // the other node's save after the first read and the sort, the gap in which points could get
  // lost.
  roster.locks.insideLock = [&](std::string_view op) {
    locked.emplace_back(op);
    if (op != "load table") return;
    for (int n : {2, 3}) {  // another node's save: BOB won 2000 from JOHN
      PlayerRecord stored = StoredRecord(n);
      stored.points += n == 3 ? 2000 : 500;
      StoreRecord(stored);
    }
  };
  roster.LoadRoster();
  EXPECT_EQ(locked, (std::vector<std::string>{"load", "load table"}));
  EXPECT_EQ(roster.ranking[2].firstName, "BOB");
  EXPECT_EQ(roster.ranking[2].points, 800);
  EXPECT_EQ(roster.StandingAt(2).points, 800);
  EXPECT_EQ(roster.CurrentPlayer.points, 100);

  // The hook holds a reference to the local vector, so it must not stay installed once the test
  // body has ended.
  roster.locks.insideLock = nullptr;
  roster.ranking[2].points += 500;  // the caller failed against BOB
  // The save adds what changed since the load to what is on file now. BOB went from 800 to 1300 in
  // memory, so 500 is added to the stored 2800. The caller's 100 did not change, so the stored 600
  // stays.
  roster.SavePointsResult(2, false);
  EXPECT_EQ(StoredRecord(3).points, 800 + 2000 + 500);
  EXPECT_EQ(StoredRecord(2).points, 100 + 500);
}

// 420 players are more than the table's last slot, 401, can show. Player n has n * 10 points, so
// the order is the reverse of the record numbers: P350 has 70 players above and stands at 71, and
// slot 401 holds P20, since 421 - 401 is 20.
TEST_F(PointsRosterTest, MoreThanThreeHundredPlayersAreAllLoadedFoundAndCanRegister) {
  settings.PointsMode = true;
  std::vector<PlayerRecord> players;
  for (int n = 1; n <= 420; ++n)
    players.push_back(Player(n, "P" + std::to_string(n), "X", 0, n * 10));
  WriteRoster(players, 80);
  SetCaller("P350", "X");
  roster.LoadRoster();
  EXPECT_EQ(roster.state.playerCount, 420);
  EXPECT_FALSE(roster.state.isNewPlayer);
  EXPECT_EQ(roster.CurrentPlayer.recordNumber, 350);
  EXPECT_EQ(roster.CurrentPlayer.place, 71);
  // The table holds the top of the standings; the standings hold everyone.
  EXPECT_EQ(roster.ranking[401].firstName, "P20");
  EXPECT_EQ(roster.StandingAt(420).fullName, "P1 X");
  EXPECT_EQ(roster.StandingAt(420).points, 10);

  SetCaller("NEW", "COMER");
  roster.LoadRoster();
  ASSERT_TRUE(roster.state.isNewPlayer);
  roster.CurrentPlayer.sex = "M";
  roster.RegisterNewPlayer();
  EXPECT_EQ(StoredRecord(421), Player(421, "NEW", "COMER", 421));
  EXPECT_EQ(roster.CurrentPlayer.place, 421);
  roster.LoadRoster();
  EXPECT_EQ(roster.state.playerCount, 421);
  EXPECT_EQ(roster.StandingAt(421).fullName, "NEW COMER");  // 0 points: last
  EXPECT_FALSE(roster.state.isNewPlayer);
  EXPECT_EQ(roster.CurrentPlayer.place, 421);
}

// Updates read each record fresh: what another node stored meanwhile survives.
class RosterUpdateTest : public RosterTest {
 protected:
  // The order matters: the roster is loaded first and records 6 and 9 are changed on file
  // afterwards, so the copies in memory are out of date when a test starts. An update that wrote
  // back its copy would lose the reserved values 77 and 11 and the defender's counts of 5 and 3.
  void SetUp() override {
    std::vector<PlayerRecord> players;
    for (int n = 1; n <= 10; ++n)
      players.push_back(Player(n, "P" + std::to_string(n), "X", n, 100 * n));
    players[8] = Player(9, "JOHN", "SMITH", 9, 900);  // the caller
    players[8].timesChallenged = 4;
    players[8].timesLost = 2;
    WriteRoster(players);
    roster.LoadRoster();
    ASSERT_EQ(roster.CurrentPlayer.recordNumber, 9);
    // Another node changes both records after the load.
    PlayerRecord defender = StoredRecord(6);
    defender.timesChallenged = 5;
    defender.timesLost = 3;
    defender.reserved = 77;
    defender.lastPlayed = "261221";
    StoreRecord(defender);
    PlayerRecord caller = StoredRecord(9);
    caller.reserved = 11;
    StoreRecord(caller);
  }
};

TEST_F(RosterUpdateTest, ExchangePlacesSwapsPlacesAndCountsTheDefendersLoss) {
  roster.ExchangePlaces(6);
  EXPECT_EQ(roster.CurrentPlayer.place, 6);
  // The slot still holds the old defender, now with the caller's former place. The table is put in
  // its new order by the next load, as the end of this test shows.
  EXPECT_EQ(roster.ranking[6].place, 9);

  const PlayerRecord defender = StoredRecord(6);
  EXPECT_EQ(defender.place, 9);
  // The counts go up from the stored 5 and 3. The defender's date stays, as the caller is the one
  // who played today.
  EXPECT_EQ(defender.timesChallenged, 6);
  EXPECT_EQ(defender.timesLost, 4);
  EXPECT_EQ(defender.reserved, 77);
  EXPECT_EQ(defender.lastPlayed, "261221");

  const PlayerRecord caller = StoredRecord(9);
  EXPECT_EQ(caller.place, 6);
  EXPECT_EQ(caller.timesChallenged, 4);
  EXPECT_EQ(caller.timesLost, 2);
  EXPECT_EQ(caller.reserved, 11);
  EXPECT_EQ(caller.lastPlayed, "261222");

  roster.LoadRoster();
  EXPECT_EQ(roster.ranking[6].fullName, "JOHN SMITH");
  EXPECT_EQ(roster.ranking[9].fullName, "P6 X");
}

TEST_F(RosterUpdateTest, ExchangePlacesCanResetTheCallersCountsAndNeedsADefender) {
  // Place 0 stands for no defender. Nothing is written then, not even the caller's date.
  roster.ExchangePlaces(0);
  EXPECT_EQ(StoredRecord(9).lastPlayed, "000000");
  EXPECT_EQ(roster.CurrentPlayer.place, 9);

  settings.ResetCountsOnSave = true;
  roster.ExchangePlaces(6);
  // The reset concerns the caller's own counts, 4 and 2 before. The defender's are still counted
  // on from 5 to 6.
  EXPECT_EQ(StoredRecord(9).timesChallenged, 0);
  EXPECT_EQ(StoredRecord(9).timesLost, 0);
  EXPECT_EQ(StoredRecord(6).timesChallenged, 6);
}

TEST_F(RosterUpdateTest, FailedChallengeCountsForTheDefenderAndDatesTheCaller) {
  roster.RecordFailedChallenge(6);
  EXPECT_EQ(StoredRecord(6).timesChallenged, 6);
  EXPECT_EQ(StoredRecord(6).timesLost, 3);
  EXPECT_EQ(StoredRecord(6).place, 6);
  EXPECT_EQ(StoredRecord(9).lastPlayed, "261222");
  EXPECT_EQ(StoredRecord(9).reserved, 11);

  // Without a defender the count must stay at the 6 reached by the call before.
  roster.RecordFailedChallenge(0);
  EXPECT_EQ(StoredRecord(6).timesChallenged, 6);
}

// Comparing the whole record catches a change to any field: place, points and counts come from the
// load, reserved from the other node, and the date alone is new.
TEST_F(RosterUpdateTest, MarkPlayedTodayTouchesOnlyTheDate) {
  roster.MarkPlayedToday();
  PlayerRecord expected = Player(9, "JOHN", "SMITH", 9, 900);
  expected.timesChallenged = 4;
  expected.timesLost = 2;
  expected.reserved = 11;
  expected.lastPlayed = "261222";
  EXPECT_EQ(StoredRecord(9), expected);
}

TEST_F(RosterUpdateTest, SavePointsResultWritesBothPlayersPoints) {
  // Both new totals are put into memory before the save: the defender goes from 600 to 1100 in the
  // table, the caller from 900 to 2900.
  roster.ranking[6].points += 500;
  roster.CurrentPlayer.points = 2900;
  roster.SavePointsResult(6, false);  // a failure: counted for the defender, no loss
  EXPECT_EQ(StoredRecord(6).points, 1100);
  EXPECT_EQ(StoredRecord(6).timesChallenged, 6);
  EXPECT_EQ(StoredRecord(6).timesLost, 3);
  EXPECT_EQ(StoredRecord(9).points, 2900);
  EXPECT_EQ(StoredRecord(9).timesChallenged, 4);
  EXPECT_EQ(StoredRecord(9).lastPlayed, "261222");

  settings.ResetCountsOnSave = true;
  roster.SavePointsResult(6, true);
  EXPECT_EQ(StoredRecord(6).timesChallenged, 7);
  EXPECT_EQ(StoredRecord(6).timesLost, 4);
  EXPECT_EQ(StoredRecord(6).reserved, 77);
  EXPECT_EQ(StoredRecord(9).timesChallenged, 0);
  EXPECT_EQ(StoredRecord(9).timesLost, 0);
  EXPECT_EQ(StoredRecord(9).reserved, 11);

  // Unlike ExchangePlaces, this call still writes the caller's points when there is no defender.
  // Going from 2900 down to 1 also works only if the gains already saved are not added again.
  roster.CurrentPlayer.points = 1;
  roster.SavePointsResult(0, true);
  EXPECT_EQ(StoredRecord(9).points, 1);
  EXPECT_EQ(StoredRecord(6).timesChallenged, 7);
}

}  // namespace
}  // namespace trivarch::testing
