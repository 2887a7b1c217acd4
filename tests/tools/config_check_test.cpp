// trivarch-config: a new board written by init checks clean, init never overwrites, and
// check names each kind of problem on the line it belongs to.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "tools/config_command.h"
#include "tools/question_csv.h"

namespace trivarch::testing {
namespace {

// What one run of the tool left behind: its exit code and the text of both streams, kept apart so
// that a test can tell a report from an error message.
struct ToolRun {
  int exitCode;
  std::string out;
  std::string err;
};

// Runs the tool inside the test process by calling its entry function with string streams, so no
// program is started and nothing reaches the real terminal.
ToolRun RunTool(const std::vector<std::string>& args) {
  std::ostringstream out;
  std::ostringstream err;
  const int exitCode = RunConfigTool(args, out, err);
  return {exitCode, out.str(), err.str()};
}

// Replaces line `n` (from 1) of a CR LF text.
std::string WithLine(std::string text, int n, const std::string& value) {
  std::size_t start = 0;
  for (int i = 1; i < n; ++i) start = text.find("\r\n", start) + 2;
  return text.replace(start, text.find("\r\n", start) - start, value);
}

// The board directory does not exist beforehand, so init has to create it. The test then checks
// the result, and afterwards damages it in two ways to see what a second init does.
TEST(ConfigInitTest, WritesABoardThatChecksCleanAndNeverOverwrites) {
  TempDir dir;
  const std::string board = dir / "board";
  const ToolRun init = RunTool({"init", board});
  ASSERT_EQ(init.exitCode, kConfigToolOk) << init.err;
  for (const char* name : {"trivarch.cfg", "TRM.DAT", "TRMg.DAT", "TRF.DAT", "TRFg.DAT", "trva.hlp",
                           "questions.csv", "QUESTION.DAT", "PLAYERS.DAT"}) {
    EXPECT_TRUE(std::filesystem::is_regular_file(board + "/" + name)) << name;
  }
  // A fresh roster is 500 records of 81 bytes, 40500 bytes in all.
  EXPECT_EQ(std::filesystem::file_size(board + "/PLAYERS.DAT"), 500u * 81u);

  const ToolRun check = RunTool({"check", board + "/trivarch.cfg"});
  EXPECT_EQ(check.exitCode, kConfigToolOk) << check.out;
  EXPECT_NE(check.out.find(" 24  QuestionFile           QUESTION.DAT\n"), std::string::npos)
      << check.out;
  EXPECT_NE(check.out.find("\nno problems found\n"), std::string::npos);

  // A second init leaves the sysop's edits alone.
  const std::string edited = dir.Write("board/trivarch.cfg", "edited");
  // Taking the roster away shows that the second init stops as a whole: finding the configuration
  // there, it does not go on to fill in the file that is gone.
  std::filesystem::remove(board + "/PLAYERS.DAT");
  const ToolRun again = RunTool({"init", board});
  EXPECT_EQ(again.exitCode, kConfigToolProblems);
  EXPECT_NE(again.err.find(board + "/trivarch.cfg: already exists\n"), std::string::npos);
  EXPECT_EQ(dir.Read("board/trivarch.cfg"), "edited");
  EXPECT_FALSE(std::filesystem::exists(board + "/PLAYERS.DAT"));
}

// A question file given to init is compiled into the board and also copied in byte for byte as
// questions.csv. One that does not parse is refused before the configuration is written.
TEST(ConfigInitTest, CompilesTheQuestionsGivenAndRefusesBadOnes) {
  TempDir dir;
  const std::string csv = dir.Write("mine.csv", "WHAT IS 2+2?,4,\nCAPITAL OF FRANCE?,PARIS,ME\n");
  ASSERT_EQ(RunTool({"init", dir / "a", csv}).exitCode, kConfigToolOk);
  EXPECT_EQ(ReadQuestionFile(dir.Read("a/QUESTION.DAT")).size(), 2u);
  EXPECT_EQ(dir.Read("a/questions.csv"), dir.Read("mine.csv"));

  // One comma makes two fields where a question needs three.
  const std::string bad = dir.Write("bad.csv", "ONLY TWO,FIELDS\n");
  const ToolRun refused = RunTool({"init", dir / "b", bad});
  EXPECT_EQ(refused.exitCode, kConfigToolProblems);
  EXPECT_NE(refused.err.find("line 1: 2 fields"), std::string::npos) << refused.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "b/trivarch.cfg"));
  EXPECT_EQ(RunTool({"init"}).exitCode, kConfigToolUsage);
  EXPECT_EQ(RunTool({"check", "a", "b"}).exitCode, kConfigToolUsage);
}

// googletest builds a new fixture for each test, so every test starts from its own freshly written
// board and may damage it freely.
class ConfigCheckTest : public ::testing::Test {
 protected:
  // The configuration init wrote is kept as the base text: the tests change single lines of it, so
  // a reported problem can be traced to that change.
  ConfigCheckTest() {
    RunTool({"init", dir_.path() + "/board"});
    good_ = dir_.Read("board/trivarch.cfg");
  }
  // Overwrites the board's configuration in place and checks it there. The files init put beside
  // it stay, so names relative to the board still lead to them, and a later call replaces the text
  // of the one before.
  ToolRun Check(const std::string& config) {
    dir_.Write("board/trivarch.cfg", config);
    return RunTool({"check", dir_ / "board/trivarch.cfg"});
  }
  TempDir dir_;
  std::string good_;
};

TEST_F(ConfigCheckTest, NamesEachProblemUnderItsLine) {
  struct Case {
    std::string config;
    std::string expected;  // the line and problem, as printed
  };
  const std::string roster = dir_ / "board/PLAYERS.DAT";
  const Case cases[] = {
      {WithLine(good_, 1, "/bbs/node1/DOOR.TXT"), "not a drop file the door knows"},
      {WithLine(good_, 1, dir_ / "no-such-node/DOOR.SYS"),
       "PROBLEM: the directory " + dir_ / "no-such-node" + " does not exist"},
      {WithLine(good_, 12, "11"),
       " 12  Chances                11\n"
       "     guesses per question, 1 to 10\n"
       "     PROBLEM: 11 is out of range; the door uses 3\n"},
      {WithLine(good_, 14, "three"), "PROBLEM: \"three\" is not a number; the door uses 3"},
      {WithLine(good_, 28, "12"), "PROBLEM: 12 is out of range; the door uses 0 (black)"},
      {WithLine(good_, 16, "Yes"), "PROBLEM: \"Yes\" is neither Y nor N; the door takes it as N"},
      {WithLine(good_, 24, "NOBANK.DAT"),
       "PROBLEM: " + dir_ / "board/NOBANK.DAT" + " cannot be read (build it with trivarch-qbank"},
      {WithLine(good_, 7, "players.dat"),
       "PROBLEM: line 6 (RosterFile) and line 7 (PyramidBulletin) name one file, players.dat"},
      {WithLine(good_, 25, "/no/such/dir/NEWQ.TXT"),
       "PROBLEM: the directory /no/such/dir does not exist"},
      {WithLine(good_, 5, "Trivarch, the game"),
       "PROBLEM: line 5 holds two settings (a comma separates them"},
      {good_.substr(0, good_.find("Name\r\n")) + good_.substr(good_.find("Name\r\n") + 6),
       "PROBLEM: a line seems to be missing before line 10"},
      {good_ + "Y\r\n", "PROBLEM: 1 more values after the last setting"},
      {good_.substr(0, good_.find("QUESTION.DAT")),
       "PROBLEM: the file ends after 23 lines; the door reads 29"},
  };
  for (const Case& c : cases) {
    const ToolRun run = Check(c.config);
    EXPECT_EQ(run.exitCode, kConfigToolProblems) << c.expected;
    // A search for a part is enough, because a shifted or shortened file can set off further
    // problems besides the one named.
    EXPECT_NE(run.out.find(c.expected), std::string::npos) << run.out;
  }
}

// Line 1 may name the node directory: no problem, the rule explained and what the door
// would take there now.
TEST_F(ConfigCheckTest, ADirectoryInLineOneIsExplained) {
  std::filesystem::create_directory(dir_ / "node1");
  // The only drop file in the directory, so the choice reported under "now:" can be no other.
  dir_.Write("node1/DOOR.SYS", "COM1:\n");
  const ToolRun run = Check(WithLine(good_, 1, dir_ / "node1"));
  EXPECT_EQ(run.exitCode, kConfigToolOk) << run.out;
  EXPECT_NE(run.out.find("     a directory: the door takes the drop file this call's board wrote "
                         "there, in any case: DOOR32.SYS when it names a live socket and /FD is "
                         "not given, otherwise DOOR.SYS, "),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("only files modified within 10 seconds of the newest one there count"),
            std::string::npos);
  EXPECT_NE(run.out.find("     now: Drop file DOOR.SYS chosen in " + dir_ / "node1"),
            std::string::npos)
      << run.out;
}

// Two faults are planted beside an unchanged configuration: a title screen is gone, and the roster
// has 100 bytes, which is one 81-byte record and 19 bytes over.
TEST_F(ConfigCheckTest, ChecksTheFilesBesideTheConfiguration) {
  std::filesystem::remove(dir_ / "board/TRFg.DAT");
  dir_.Write("board/PLAYERS.DAT", std::string(100, 'x'));
  const ToolRun run = Check(good_);
  EXPECT_EQ(run.exitCode, kConfigToolProblems);
  EXPECT_NE(run.out.find("PROBLEM: a title screen TRFg.DAT is missing from " + dir_ / "board"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("is not a roster: its size is not a whole number of 81-byte records"),
            std::string::npos);
  // The total shows that these two are the only problems counted, so nothing else on the board set
  // one off.
  EXPECT_NE(run.out.find("\n2 problems found\n"), std::string::npos);
  // A configuration that is not there is a problem with exit code kConfigToolProblems, not a usage
  // error.
  EXPECT_EQ(RunTool({"check", dir_ / "missing.cfg"}).exitCode, kConfigToolProblems);
}

// Another local user who may write the board's directory can plant links at the door's
// files: the check warns of such a directory and of every link in it, and still finds
// no problem in the configuration itself.
TEST_F(ConfigCheckTest, WarnsOfABoardDirectoryEveryoneMayWriteAndOfLinksInIt) {
  const std::string board = dir_ / "board";
  // The untouched board gives no warning, so those found below come from the two changes that
  // follow.
  EXPECT_EQ(Check(good_).out.find("WARNING"), std::string::npos);
  std::filesystem::permissions(board, std::filesystem::perms::all);
  std::filesystem::create_symlink("/root/.bashrc", board + "/trva.log");
  const ToolRun run = Check(good_);
  // Warnings are printed but leave the exit code at kConfigToolOk.
  EXPECT_EQ(run.exitCode, kConfigToolOk) << run.out;
  EXPECT_NE(run.out.find("WARNING: " + board + " can be written by every user"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("WARNING: " + board + "/trva.log is a symbolic link to /root/.bashrc"),
            std::string::npos)
      << run.out;
}

// With categories on, the files a category switches to count too; two new-question files
// that are one file only collect entries together.
TEST_F(ConfigCheckTest, ChecksTheCategoriesFilesToo) {
  // Two lines make two categories, and qpath names the directory of their files, so their new
  // questions go to cats/newq1.dat and cats/newq2.dat.
  dir_.Write("board/catdesc.dat", "History\r\nScience\r\n");
  dir_.Write("board/qpath", "cats\r\n");
  std::string config = WithLine(good_, 6, "cats/NEWQ2.DAT");
  config = WithLine(config, 25, "cats/newq1.dat");
  const ToolRun run = Check(config);
  EXPECT_EQ(run.exitCode, kConfigToolProblems);
  EXPECT_NE(run.out.find("PROBLEM: line 6 (RosterFile) and category 2's new questions "
                         "cats/newq2.dat name one file"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find("line 25 (NewQuestionFile) and category 1's"), std::string::npos)
      << run.out;
}

}  // namespace
}  // namespace trivarch::testing
