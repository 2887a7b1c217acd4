// Seeding a new roster with the sysop's players: the text form, the refusals that name
// the offending line, the file it writes byte for byte, and the tool's refusal to
// replace a roster that already exists.
#include "tools/roster_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "records/roster_fixture.h"
#include "tests/support/temp_dir.h"

namespace trivarch::testing {
namespace {

// Gives the two bytes of a 16-bit field as the roster file stores it, low byte first: Word(258) is
// 0x02 then 0x01. The braces build the string from two separate characters, so a zero byte is kept
// and the result is two bytes long even for Word(0).
std::string Word(int value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

// What one run of the tool leaves behind. RunTool fills it by position, so the order of the fields
// matters.
struct ToolRun {
  int exitCode;
  std::string out;
  std::string err;
};

// Calls the tool in-process with fresh streams, so the text in the result belongs to this one run.
ToolRun RunTool(const std::vector<std::string>& args) {
  std::ostringstream out;
  std::ostringstream err;
  const int exitCode = RunRosterTool(args, out, err);
  return {exitCode, out.str(), err.str()};
}

// The sample mixes CRLF, LF and a last line with no line end. Blank lines take up no place: ODRIN,
// on the fourth line, still becomes record 2 at place 2. A left-out fourth field means 0 points.
TEST(RosterSeedParseTest, LinesBecomePlayersInPlaceOrderUpperCased) {
  const auto players = ParseRosterSeed(
      " vela , Moreau , f , 120 \r\n"
      "\r\n"
      "   \n"
      "ODRIN,KASK,M\n"
      "PIA,LU,F,0");
  ASSERT_EQ(players.size(), 3u);
  EXPECT_EQ(players[0], PlayerAt(1, "VELA", "MOREAU", 1, 120, "F"));
  EXPECT_EQ(players[1], PlayerAt(2, "ODRIN", "KASK", 2, 0, "M"));
  EXPECT_EQ(players[2], PlayerAt(3, "PIA", "LU", 3, 0, "F"));
  // Names that just fit: 15 and 14 characters make a 30-character full name.
  const auto longest =
      ParseRosterSeed(std::string(15, 'A') + "," + std::string(14, 'B') + ",M,2147483647");
  // 15 + 1 blank + 14 = 30, the longest full name that fits. The points are the largest signed
  // 32-bit value; one more is among the refusals below.
  ASSERT_EQ(longest.size(), 1u);
  EXPECT_EQ(longest[0].fullName.size(), 30u);
  EXPECT_EQ(longest[0].points, 2147483647);
}

TEST(RosterSeedParseTest, RefusesLinesThatCannotBecomePlayersNamingTheLine) {
  const std::string good = "ODRIN,KASK,M\n\n";  // lines 1 and 2
  struct Case {
    std::string line;
    std::string problem;
  };
  const std::vector<Case> cases = {
      {"ONLY,TWO", "2 fields"},
      {"A,B,M,1,EXTRA", "5 fields"},
      {",LAST,M", "the first name is empty"},
      {"FIRST, ,F", "the last name is empty"},
      {std::string(16, 'A') + ",B,M", "the first name has 16 characters; at most 15 fit"},
      {"A," + std::string(16, 'B') + ",M", "the last name has 16 characters; at most 15 fit"},
      {std::string(15, 'A') + "," + std::string(15, 'B') + ",M",
       "the full name " + std::string(15, 'A') + " " + std::string(15, 'B') +
           " has 31 characters; at most 30 fit"},
      {"A,B,X", "the sex \"X\" is neither M nor F"},
      {"A,B,", "the sex \"\" is neither M nor F"},
      {"A,B,MF", "the sex \"MF\" is neither M nor F"},
      {"A,B,M,1.5", "the points \"1.5\" are not a whole number"},
      {"A,B,M,-3", "the points \"-3\" are not a whole number"},
      {"A,B,M,", "the points \"\" are not a whole number"},
      {"A,B,M,2147483648", "the points \"2147483648\" are not a whole number"},
      {"odrin,kask,F", "ODRIN KASK is already an earlier player"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // A line that is wrongly accepted throws nothing and would pass unnoticed without the
    // ADD_FAILURE after the call.
    try {
      ParseRosterSeed(good + c.line + "\r\n" + good);
      ADD_FAILURE() << "accepted";
    } catch (const RosterSeedError& e) {
      EXPECT_EQ(e.lineNumber, 3);
      EXPECT_NE(std::string(e.what()).find("line 3: " + c.problem), std::string::npos) << e.what();
    }
  }
}

TEST(RosterSeedParseTest, RefusesMorePlayersThanANewRosterHolds) {
  std::string text;
  for (int n = 1; n <= 500; ++n) text += "P" + std::to_string(n) + ",LAST,M\n";
  EXPECT_EQ(ParseRosterSeed(text).size(), 500u);
  try {
    ParseRosterSeed(text + "\nONE,MORE,F\n");
    ADD_FAILURE() << "accepted";
  } catch (const RosterSeedError& e) {
    EXPECT_EQ(e.lineNumber, 502);
  }
}

// Checks the record layout against literal offsets, so that an encoder and decoder wrong in the
// same way could not hide it. The fields checked lie end to end: 2+15+15+30+6+2+6+4+1 = 81 bytes.
TEST(SeededRosterTest, PlayersThenFreeRecordsByteForByte) {
  const std::string bytes = BuildSeededRoster(ParseRosterSeed("Vela,Moreau,F,258\nODRIN,KASK,M\n"));
  ASSERT_EQ(bytes.size(), 500 * kPlayerRecordSize);

  const std::string first = bytes.substr(0, kPlayerRecordSize);
  EXPECT_EQ(first.substr(0, 2), Word(1));
  EXPECT_EQ(first.substr(2, 15), "VELA           ");
  EXPECT_EQ(first.substr(17, 15), "MOREAU         ");
  EXPECT_EQ(first.substr(32, 30), "VELA MOREAU                   ");
  EXPECT_EQ(first.substr(62, 6), "000000");
  EXPECT_EQ(first.substr(68, 2), Word(1));               // place
  EXPECT_EQ(first.substr(70, 6), std::string(6, '\0'));  // challenged, lost, reserved
  // 258 needs two different non-zero bytes, so the expected 02 01 00 00 would expose a swapped
  // byte order; a value such as 1 or 0 tests less.
  EXPECT_EQ(first.substr(76, 4), Word(258) + Word(0));   // points
  EXPECT_EQ(first.substr(80, 1), "F");

  const std::string second = bytes.substr(kPlayerRecordSize, kPlayerRecordSize);
  EXPECT_EQ(second.substr(0, 2), Word(2));
  EXPECT_EQ(second.substr(68, 2), Word(2));
  EXPECT_EQ(second.substr(76, 4), std::string(4, '\0'));
  EXPECT_EQ(second.substr(80, 1), "M");

  // The free records are the ones a newly created roster has, numbered on.
  for (int n = 3; n <= 500; ++n) {
    // Record n starts at (n - 1) * kPlayerRecordSize, since numbers count from 1. ASSERT stops at
    // the first wrong record instead of reporting hundreds.
    ASSERT_EQ(bytes.substr((n - 1) * kPlayerRecordSize, kPlayerRecordSize),
              EncodePlayerRecord(FreePlayerRecord(n)))
        << n;
  }
  EXPECT_EQ(bytes.substr(499 * kPlayerRecordSize, 2), Word(500));
}

// The three runs share one roster path: the first makes the file, the second reads it, and the
// third must find it there.
TEST(RosterToolTest, CreatesListsAndNeverOverwritesARoster) {
  TempDir dir;
  const std::string csv = dir.Write("players.csv", "vela,moreau,f,40\nodrin,kask,m\n");
  const std::string roster = dir / "PLAYERS.DAT";

  ToolRun created = RunTool({"create", csv, roster});
  EXPECT_EQ(created.exitCode, kRosterToolOk) << created.err;
  EXPECT_EQ(created.out, roster + ": 2 players\n");
  // Two players still give a file of full size; the other 498 records are free, and list leaves
  // them out.
  EXPECT_EQ(std::filesystem::file_size(roster), 500 * kPlayerRecordSize);

  ToolRun listed = RunTool({"list", roster});
  EXPECT_EQ(listed.exitCode, kRosterToolOk);
  EXPECT_EQ(listed.out, "1,VELA,MOREAU,F,40,000000\n2,ODRIN,KASK,M,0,000000\n");

  // A second create, even from other players, leaves the roster exactly as it was.
  const std::string before = dir.Read("PLAYERS.DAT");
  const std::string other = dir.Write("other.csv", "PIA,LU,F\n");
  ToolRun again = RunTool({"create", other, roster});
  EXPECT_EQ(again.exitCode, kRosterToolBadInput);
  EXPECT_NE(again.err.find("already exists; not overwritten"), std::string::npos) << again.err;
  EXPECT_EQ(dir.Read("PLAYERS.DAT"), before);
}

// All three failed creates aim at the same target, so the one check that it does not exist covers
// them together. In bad.csv the first line is valid, which shows that nothing is written before
// the whole text has been parsed.
TEST(RosterToolTest, BadInputWritesNothing) {
  TempDir dir;
  const std::string target = dir / "PLAYERS.DAT";
  const std::string bad = dir.Write("bad.csv", "ODRIN,KASK,M\nPIA,LU,Q\n");
  ToolRun refused = RunTool({"create", bad, target});
  EXPECT_EQ(refused.exitCode, kRosterToolBadInput);
  EXPECT_NE(refused.err.find("line 2: the sex \"Q\" is neither M nor F; nothing written"),
            std::string::npos)
      << refused.err;

  // Text with only blank lines breaks no line rule but yields no players, and that too is refused.
  const std::string empty = dir.Write("empty.csv", "\n  \n");
  EXPECT_EQ(RunTool({"create", empty, target}).exitCode, kRosterToolBadInput);
  EXPECT_EQ(RunTool({"create", dir / "missing.csv", target}).exitCode, kRosterToolBadInput);
  EXPECT_FALSE(std::filesystem::exists(target));

  // The exit code separates a file that cannot be used (bad input) from a command line that makes
  // no sense (usage): no command, a missing argument or an unknown command.
  EXPECT_EQ(RunTool({"list", dir / "missing.DAT"}).exitCode, kRosterToolBadInput);
  EXPECT_EQ(RunTool({}).exitCode, kRosterToolUsage);
  EXPECT_EQ(RunTool({"create", bad}).exitCode, kRosterToolUsage);
  EXPECT_EQ(RunTool({"dump", target}).exitCode, kRosterToolUsage);
}

// web: the roster and the mode from the door's configuration, a relative roster from
// the configuration's directory; a directory that cannot take the files says so.
TEST(RosterToolTest, WebWritesThePagesFromTheConfigurationsRoster) {
  TempDir dir;
  std::filesystem::create_directories(dir / "board");
  std::filesystem::create_directories(dir / "site");
  // The second line is the board's name, which turns up in standings.json, and the sixth names the
  // roster with no directory. The roster is created in board/, so web finds it only by starting
  // from the configuration's directory.
  const std::string config =
      dir.Write("board/door.cfg", "DOOR.SYS\r\nNight Owl\r\nA\r\nB\r\nX\r\nROSTER.DAT\r\n");
  ASSERT_EQ(RunTool({"create", dir.Write("p.csv", "vela,moreau,f,40\n"), dir / "board/ROSTER.DAT"})
                .exitCode,
            kRosterToolOk);

  const ToolRun web = RunTool({"web", config, dir / "site", "--alias"});
  EXPECT_EQ(web.exitCode, kRosterToolOk) << web.err;
  EXPECT_EQ(web.out, dir / "site" +
                         ": index.html, pyramid.html and standings.json written (1 "
                         "players)\n");
  EXPECT_NE(dir.Read("site/standings.json").find(R"("board":"Night Owl","game":"Trivessa")"),
            std::string::npos);
  EXPECT_NE(dir.Read("site/standings.json").find(R"("label":"MOREAU")"), std::string::npos)
      << "--alias: the cell without the initial";

  // The output directory was never created. The message names the file that could not be written,
  // not just the directory.
  const ToolRun missing = RunTool({"web", config, dir / "nowhere"});
  EXPECT_EQ(missing.exitCode, kRosterToolBadInput);
  EXPECT_NE(missing.err.find(dir / "nowhere/standings.json" + ": "), std::string::npos)
      << missing.err;
  EXPECT_EQ(RunTool({"web", dir / "none.cfg", dir / "site"}).exitCode, kRosterToolBadInput);
  EXPECT_EQ(RunTool({"web", config}).exitCode, kRosterToolUsage);
  EXPECT_EQ(RunTool({"web", config, dir / "site", "--other"}).exitCode, kRosterToolUsage);
}

// The point of seeding: a first caller on a seeded board registers below the seeded
// players, with places above to challenge.
using SeededRosterLoadTest = RosterTest;

// Feeds the seeding code's bytes to the game's own loader, so the two must agree on the format.
TEST_F(SeededRosterLoadTest, TheFirstCallerRegistersBelowTheSeededPlayers) {
  const std::string seed =
      "VELA,MOREAU,F\nODRIN,KASK,M\nPIA,LU,F\nTAMSIN,ROOK,F\nBEREK,HALVARD,M\n";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before LoadRoster reads it. Binary mode keeps the bytes as built.
  std::ofstream(roster.FilePath(), std::ios::binary) << BuildSeededRoster(ParseRosterSeed(seed));
  SetCaller("JOHN", "SMITH");
  roster.LoadRoster();
  EXPECT_FALSE(roster.state.rosterCreated);
  EXPECT_TRUE(roster.state.isNewPlayer);
  // Five seeded players fill records 1 to 5, so the first free one is 6. The ranking is indexed by
  // place, counting from 1.
  EXPECT_EQ(roster.state.firstFreeRecord, 6);
  EXPECT_EQ(roster.ranking[1].fullName, "VELA MOREAU");
  EXPECT_EQ(roster.ranking[5].fullName, "BEREK HALVARD");

  roster.CurrentPlayer.sex = "M";
  roster.RegisterNewPlayer();
  // The new player takes free record 6 at place 6. The count stays at 500 because registering
  // overwrites a free record and does not append one.
  EXPECT_EQ(StoredRecord(6), Player(6, "JOHN", "SMITH", 6));
  EXPECT_EQ(StoredCount(), 500);
}

}  // namespace
}  // namespace trivarch::testing
