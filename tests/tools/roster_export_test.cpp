// A roster as text and back: the export names every record's every field and makes
// the same file again byte for byte; what cannot be a record is refused by its line;
// a backup copies the file under the lock. And the sysop's tools while a door is in
// its call: nothing the door writes afterwards lands on the wrong player.
#include "tools/roster_export.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "records/roster.h"
#include "records/roster_fixture.h"
#include "tests/support/temp_dir.h"
#include "tools/roster_command.h"

namespace trivarch::testing {
namespace {

class RosterExportTest : public ::testing::Test {
 protected:
  int Run(const std::vector<std::string>& args) {
    out_.str("");
    err_.str("");
    return RunRosterTool(args, out_, err_);
  }
  // 1000 records (grown once): players with every field set, one removed (a free
  // record among them), names with a comma, a quote, a leading blank and CP437 letters.
  std::string AwkwardRoster() {
    std::vector<PlayerRecord> records;
    PlayerRecord a = PlayerAt(1, "D'ARCY, JR", "O\"NEIL", 2, -5, "M");
    a.fullName = "D'ARCY, JR O\"NEIL";
    a.lastPlayed = "261221";
    a.timesChallenged = 32767;
    a.timesLost = -1;
    a.reserved = 7;
    records.push_back(a);
    records.push_back(FreePlayerRecord(2));
    PlayerRecord b = PlayerAt(3, " ANN", "M\x9aLLER", 1, 2147483647, "F");
    records.push_back(b);
    for (int n = 4; n <= 1000; ++n) records.push_back(FreePlayerRecord(n));
    std::string bytes;
    for (const PlayerRecord& r : records) bytes += EncodePlayerRecord(r);
    return bytes;
  }
  TempDir dir_;
  std::ostringstream out_, err_;
};

TEST_F(RosterExportTest, AnExportMakesTheSameRosterAgainByteForByte) {
  const std::string roster = dir_.Write("TRVAUSER.DAT", AwkwardRoster());
  ASSERT_EQ(Run({"export", roster, dir_ / "roster.csv"}), kRosterToolOk) << err_.str();
  const std::string csv = dir_.Read("roster.csv");
  EXPECT_EQ(SplitLines(csv).size(), 4u) << csv;  // header, two players, the last record
  EXPECT_NE(csv.find("1,\"D'ARCY, JR\",\"O\"\"NEIL\",\"D'ARCY, JR O\"\"NEIL\",261221,2,32767,-1,7,"
                     "-5,M\n"),
            std::string::npos)
      << csv;
  ASSERT_EQ(Run({"create", "--from", dir_ / "roster.csv", dir_ / "AGAIN.DAT"}), kRosterToolOk)
      << err_.str();
  EXPECT_EQ(out_.str(), dir_ / "AGAIN.DAT" + ": 2 players in 1000 records\n");
  EXPECT_EQ(dir_.Read("AGAIN.DAT"), dir_.Read("TRVAUSER.DAT"));

  ASSERT_EQ(Run({"export", roster, "-"}), kRosterToolOk);
  EXPECT_EQ(out_.str(), csv);
  EXPECT_EQ(Run({"export", roster, dir_ / "roster.csv"}), kRosterToolBadInput);  // never replaced
}

TEST_F(RosterExportTest, CreateFromRefusesWhatCannotBeARecordNamingTheLine) {
  const std::string header = std::string(kRosterExportHeader) + "\n";
  const std::string good = "1,A,B,A B,000000,1,0,0,0,0,M\n";
  struct Case {
    std::string text;
    std::string problem;
  };
  const std::vector<Case> cases = {
      {"first,last,sex\n" + good, "line 1: not a roster export"},
      {header + "1,A,B,A B,000000,1,0,0,0,M\n", "line 2: 10 fields; a line needs 11"},
      {header + "1,\"A,B,A B,000000,1,0,0,0,0,M\n", "line 2: a quoted field is not closed"},
      {header + "1,AAAAAAAAAAAAAAAA,B,A B,000000,1,0,0,0,0,M\n",
       "line 2: the first name has 16 characters; at most 15 fit"},
      {header + "1,A,B,A B,000000,65536,0,0,0,0,M\n",
       "line 2: the place \"65536\" is not a whole number from 0 to 65535"},
      {header + "1,A,B,A B,000000,1,x,0,0,0,M\n", "line 2: the times challenged \"x\""},
      {header + good + "\n" + good, "line 4: record 1 comes after record 1"},
      {header + "1,A\x1b,B,A B,000000,1,0,0,0,0,M\n", "line 2: the first name holds a control"},
      {header, "no records"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    const std::string csv = dir_.Write("in.csv", c.text);
    EXPECT_EQ(Run({"create", "--from", csv, dir_ / "OUT.DAT"}), kRosterToolBadInput);
    EXPECT_NE(err_.str().find(c.problem), std::string::npos) << err_.str();
    EXPECT_NE(err_.str().find("; nothing written"), std::string::npos);
    EXPECT_FALSE(dir_.Exists("OUT.DAT"));
  }
}

TEST_F(RosterExportTest, ABackupIsACopyNamedWithTheDateAndTime) {
  const std::string roster = dir_.Write("TRVAUSER.DAT", AwkwardRoster());
  std::filesystem::create_directory(dir_ / "keep");
  ASSERT_EQ(Run({"backup", roster, dir_ / "keep"}), kRosterToolOk) << err_.str();
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir_ / "keep"))
    names.push_back(entry.path().filename());
  ASSERT_EQ(names.size(), 1u);
  EXPECT_TRUE(std::regex_match(names[0], std::regex(R"(TRVAUSER-\d{8}-\d{6}\.DAT)"))) << names[0];
  EXPECT_EQ(dir_.Read("keep/" + names[0]), dir_.Read("TRVAUSER.DAT"));
  EXPECT_EQ(Run({"backup", roster, dir_ / "missing"}), kRosterToolBadInput);
}

// A door in its call (held just after it marked the day played, with no lock) while the
// sysop removes the player it challenged, a new caller takes the freed record, and the
// sysop resets the season and exports: the door's exchange lands on no one.
class ToolsDuringACallTest : public RosterTest {};

TEST_F(ToolsDuringACallTest, NothingTheDoorWritesAfterwardsLandsOnTheWrongPlayer) {
  std::vector<PlayerRecord> players;
  for (int i = 1; i <= 12; ++i) players.push_back(Player(i, "P" + std::to_string(i), "X", i));
  WriteRoster(players);
  SetCaller("P12", "X");
  roster.LoadRoster();

  int held[2];
  int release[2];
  ASSERT_EQ(::pipe(held), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t door = ::fork();
  if (door == 0) {
    if (!roster.MarkPlayedToday()) ::_exit(5);
    // The caller thinks over the question: the door holds no lock.
    char byte = 1;
    if (::write(held[1], &byte, 1) != 1 || ::read(release[0], &byte, 1) != 1) ::_exit(4);
    ::_exit(roster.ExchangePlaces(9) == SaveRefusal::kRecordTaken ? 0 : 6);
  }
  ::close(held[1]);  // a door that ends early ends the wait too
  char byte = 0;
  ASSERT_EQ(::read(held[0], &byte, 1), 1);

  std::ostringstream out, err;
  const std::string path = dir_ / "TRVAUSER.DAT";
  EXPECT_EQ(RunRosterTool({"remove", path, "P9 X"}, out, err), kRosterToolOk) << err.str();
  SetCaller("NEW", "ONE");
  roster.LoadRoster();
  ASSERT_TRUE(roster.RegisterNewPlayer());
  ASSERT_EQ(roster.CurrentPlayer.recordNumber, 9);
  EXPECT_EQ(RunRosterTool({"reset", path, "--points"}, out, err), kRosterToolOk) << err.str();
  EXPECT_EQ(RunRosterTool({"export", path, dir_ / "during.csv"}, out, err), kRosterToolOk);
  const PlayerRecord newcomer = StoredRecord(9);

  ASSERT_EQ(::write(release[1], &byte, 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(door, &status, 0), door);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(StoredRecord(9), newcomer);
  EXPECT_EQ(StoredRecord(12).place, 11);             // moved up by the removal, nothing more
  EXPECT_EQ(StoredRecord(12).lastPlayed, "000000");  // the refused exchange gave it back
  for (int fd : {held[0], release[0], release[1]}) ::close(fd);
}

// A door killed between the two writes of an exchange: the sysop's next command (a
// read) completes the exchange before it reads.
TEST_F(ToolsDuringACallTest, AToolCompletesAnExchangeAKilledDoorLeftHalfDone) {
  std::vector<PlayerRecord> players;
  for (int i = 1; i <= 4; ++i) players.push_back(Player(i, "P" + std::to_string(i), "X", i));
  WriteRoster(players);
  SetCaller("P4", "X");
  roster.LoadRoster();
  const pid_t door = ::fork();
  if (door == 0) {
    roster.locks.insideLock = [](std::string_view op) {
      if (op == "exchange in part") ::_exit(9);
    };
    roster.ExchangePlaces(2);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(door, &status, 0), door);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9);

  std::ostringstream out, err;
  const std::string path = dir_ / "TRVAUSER.DAT";
  EXPECT_EQ(RunRosterTool({"list", path}, out, err), kRosterToolOk);
  EXPECT_EQ(err.str(),
            path + ": an update a killed node left half done was completed (2 records)\n");
  EXPECT_EQ(out.str(),
            "1,P1,X,M,0,000000\n4,P2,X,M,0,000000\n3,P3,X,M,0,000000\n"
            "2,P4,X,M,0,261222\n");
  EXPECT_FALSE(dir_.Exists("TRVAUSER.DAT.jnl"));
}

}  // namespace
}  // namespace trivarch::testing
