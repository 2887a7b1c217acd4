// The door's start-up failures as a board sees them: the exit code, and for run-time
// errors the line the error trap appends to TESSEL.ERR in the door's directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "tests/support/board.h"
#include "tests/support/case_names.h"
#include "tests/support/config.h"
#include "tests/support/door_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text.h"

namespace trivarch::testing {
namespace {

struct StartupFailureCase {
  const char* name;
  const char* configPath;    // run with this path on the command line
  const char* dropFilePath;  // line 1 of trivarch.cfg, written when the path is that file
  int exitCode;
  const char* errorLog;    // a regular expression for TESSEL.ERR, empty for none
  const char* stderrLine;  // the line standard error must hold
  friend void PrintTo(const StartupFailureCase& c, std::ostream* os) { *os << c.name; }
};

class StartupFailure : public ::testing::TestWithParam<StartupFailureCase> {};

TEST_P(StartupFailure, EndsWithTheExpectedCodeAndLog) {
  const StartupFailureCase& c = GetParam();
  TempDir dir;
  WriteConfig(dir, {}, c.dropFilePath);
  DoorLaunch launch = CallOn(LineKind::kFdPipes);
  launch.args[0] = c.configPath;
  DoorProcess door;
  ASSERT_TRUE(door.Start(dir, launch)) << door.Report();

  EXPECT_EQ(door.WaitExit(), c.exitCode) << door.Report();

  const std::string log = dir.Read("TESSEL.ERR");
  if (*c.errorLog == '\0') {
    EXPECT_FALSE(dir.Exists("TESSEL.ERR")) << log;
  } else {
    EXPECT_TRUE(std::regex_match(log, std::regex(c.errorLog))) << Printable(log);
  }
  // An error trap never writes a drop file back.
  EXPECT_FALSE(dir.Exists("DOOR.SYS"));
  // The sysop has no screen here: standard error says what, where and why, and the
  // caller is not left in silence.
  const std::string errors = dir.Read("door-stderr.txt");
  EXPECT_NE(errors.find(std::string(c.stderrLine) + "\n"), std::string::npos) << errors;
  EXPECT_NE(door.Received().find("This door is not set up correctly. Please tell the sysop.\r\n"),
            std::string::npos)
      << Printable(door.Received());
}

// STDIO boards hand the door the caller's pty as standard error too: what the door has
// to tell the sysop goes to TESSEL.ERR (and to trva.log once the game has opened it),
// never to the caller's screen.
TEST(StandardErrorOnTheCallersLine, SysopsLinesGoToTheLogsOnly) {
  struct Case {
    const char* name;
    bool dropFile;             // DOOR.SYS is there
    bool rosterIsADirectory;   // a run-time fault once the activity log is open
    const char* reportInLogs;  // the line both logs must hold (trva.log only once open)
    int exitCode;
  };
  const Case cases[] = {
      {"MissingDoorSys", false, false,
       "trivarch: error 53 (File not found) at place 30: DOOR.SYS: No such file or directory", 2},
      {"RosterUnreadable", true, true, "trivarch: error ", 1},
  };
  for (const Case& c : cases) {
    TempDir dir;
    SetUpBoard(dir, "COM0:STDIO");
    if (!c.dropFile) std::filesystem::remove(dir / "DOOR.SYS");
    if (c.rosterIsADirectory) std::filesystem::create_directory(dir / "PLAYERS.DAT");
    DoorLaunch launch = CallOn(LineKind::kFdCookedPty);
    launch.stderrOnLine = true;
    DoorProcess door;
    ASSERT_TRUE(door.Start(dir, launch)) << door.Report();
    EXPECT_EQ(door.WaitExit(), c.exitCode) << c.name << door.Report();

    EXPECT_FALSE(Contains(door.Received(), "trivarch:")) << c.name << Printable(door.Received());
    EXPECT_TRUE(Contains(dir.Read("TESSEL.ERR"), c.reportInLogs))
        << c.name << Printable(dir.Read("TESSEL.ERR"));
    if (c.rosterIsADirectory) {
      EXPECT_TRUE(Contains(dir.Read("trva.log"), c.reportInLogs))
          << c.name << Printable(dir.Read("trva.log"));
    }
  }
}

// LOCAL is the sysop at the keyboard: with no terminal to play at (started by su -c or
// cron) the door says why and exits 2 instead of waiting on a blank screen.
TEST(LocalWithoutATerminal, SaysWhyAndExitsTwo) {
  struct Case {
    const char* console;  // TRIVARCH_CONSOLE; null: unset
    const char* why;
  };
  for (const Case& c :
       {Case{nullptr, "standard input and output are no terminal"},
        Case{"none", "TRIVARCH_CONSOLE is none"},
        Case{"/nonexistent/tty",
             "cannot show the sysop's screen on /nonexistent/tty: No such file or directory"}}) {
    TempDir dir;
    SetUpBoard(dir);
    DoorLaunch launch = CallOn(LineKind::kFdPipes);
    launch.args = {"trivarch.cfg", "LOCAL"};
    launch.env.clear();
    if (c.console != nullptr) launch.env.emplace_back("TRIVARCH_CONSOLE", c.console);
    DoorProcess door;
    ASSERT_TRUE(door.Start(dir, launch)) << door.Report();
    EXPECT_EQ(door.WaitExit(), 2) << c.why;
    EXPECT_EQ(dir.Read("door-stderr.txt"),
              std::string("trivarch: LOCAL needs a terminal to play at: ") + c.why +
                  "; start it from a terminal, or name one in TRIVARCH_CONSOLE\n");
    EXPECT_FALSE(dir.Exists("trva.log")) << c.why;
  }
}

TEST(Usage, NoArgumentsOrHelpPrintTheUsageOnStandardError) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"--help"}, {"-h"}, {"trivarch.cfg", "--help"}}) {
    TempDir dir;
    DoorLaunch launch = CallOn(LineKind::kFdPipes);
    launch.args = args;
    DoorProcess door;
    ASSERT_TRUE(door.Start(dir, launch)) << door.Report();
    EXPECT_EQ(door.WaitExit(), 2);
    const std::string usage = dir.Read("door-stderr.txt");
    EXPECT_EQ(usage.find("usage: trivarch CONFIG [LOCAL] [/FD]"), 0u) << usage;
    for (const char* item : {"/DROPFILE:PATH", "/NODE:N", "/UTF8", "/NS", "/ALIAS", "/NA",
                             "TRIVARCH_CONSOLE", "man 6 trivarch"}) {
      EXPECT_NE(usage.find(item), std::string::npos) << item;
    }
    EXPECT_EQ(door.Received(), "");
    EXPECT_FALSE(dir.Exists("TESSEL.ERR"));
  }
}

// The node number and the environment reach the sysop's messages through the drop
// file's path: their ESC, BEL and CR LF arrive as blanks, never as terminal commands or
// a forged line.
TEST(StartupFailureReport, BlanksControlCharactersOfTheCommandLineAndEnvironment) {
  TempDir dir;
  WriteConfig(dir, {}, "%PCBDIR%/n%NODE%/DOOR.SYS");
  DoorLaunch launch = CallOn(LineKind::kFdPipes);
  launch.args.emplace_back("/NODE:1\x1b[2J\a\r\ntrivarch: forged");
  launch.env.emplace_back("PCBDIR", "\x1b]0;title\a");
  DoorProcess door;
  ASSERT_TRUE(door.Start(dir, launch)) << door.Report();
  EXPECT_EQ(door.WaitExit(), 2) << door.Report();

  const std::string errors = dir.Read("door-stderr.txt");
  EXPECT_NE(errors.find("place 30:  ]0;title /n1 [2J   trivarch: forged/DOOR.SYS: No such file"),
            std::string::npos)
      << Printable(errors);
  for (const char c : errors) {
    EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 32) << Printable(errors);
  }
  EXPECT_EQ(errors.find("\ntrivarch: forged"), std::string::npos) << Printable(errors);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StartupFailure,
    ::testing::Values(
        StartupFailureCase{
            "MissingConfigFile", "absent.cfg", "DOOR.SYS", 2,
            R"(Tessel: ERROR #  53  in Line( \d+|-\d+)  ON \d\d-\d\d-\d{4} AT \d\d:\d\d:\d\d\r\n)",
            "trivarch: error 53 (File not found) at place 0: absent.cfg: No such file or "
            "directory"},
        StartupFailureCase{"DropFileOfNoKnownKind", "trivarch.cfg", "CHAIN.TXT", 2, "",
                           "trivarch: Configuration error!  You must specify the path to one of "
                           "the following:"},
        StartupFailureCase{
            "MissingDoorSys", "trivarch.cfg", "DOOR.SYS", 2,
            R"(Tessel: ERROR #  53  in Line 30  ON \d\d-\d\d-\d{4} AT \d\d:\d\d:\d\d\r\n)",
            "trivarch: error 53 (File not found) at place 30: DOOR.SYS: No such file or "
            "directory"}),
    CaseName());

}  // namespace
}  // namespace trivarch::testing
