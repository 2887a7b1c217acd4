// Start-ups the door refuses rather than play a wrong call or overwrite a file: a
// DOOR.SYS that is empty, holds no caller's name or is no regular file (never played,
// never written back), and a configuration whose lines name the roster twice, or as a category's
// file (nothing written at all).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/board.h"
#include "tests/support/case_names.h"
#include "tests/support/config.h"
#include "tests/support/door_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text.h"

namespace trivarch::testing {
namespace {

struct UnusableStartCase {
  const char* name;
  std::string doorSys;  // DOOR.SYS as the board left it
  ConfigItems settings;
  std::vector<std::pair<std::string, std::string>> boardFiles;  // name, content
  int exitCode;
  const char* errorLog;         // a regular expression for TESSEL.ERR, empty for none
  const char* stderrLine = "";  // a line standard error must hold, empty for none
  friend void PrintTo(const UnusableStartCase& c, std::ostream* os) { *os << c.name; }
};

class UnusableStart : public ::testing::TestWithParam<UnusableStartCase> {};

TEST_P(UnusableStart, EndsWithNothingWritten) {
  const UnusableStartCase& c = GetParam();
  TempDir dir;
  WriteConfig(dir, c.settings);
  dir.Write("DOOR.SYS", c.doorSys);
  for (const auto& [name, content] : c.boardFiles) dir.Write(name, content);
  DoorProcess door;
  ASSERT_TRUE(door.Start(dir, CallOn(LineKind::kFdPipes))) << door.Report();

  EXPECT_EQ(door.WaitExit(), c.exitCode) << door.Report();
  const std::string log = dir.Exists("TESSEL.ERR") ? dir.Read("TESSEL.ERR") : "";
  if (*c.errorLog == '\0') {
    EXPECT_EQ(log, "");
  } else {
    EXPECT_TRUE(std::regex_match(log, std::regex(c.errorLog))) << Printable(log);
  }
  EXPECT_EQ(dir.Read("DOOR.SYS"), c.doorSys);
  EXPECT_FALSE(dir.Exists("PLAYERS.DAT"));
  // The drop file is there in every case: standard error never says it is missing.
  const std::string errors = dir.Read("door-stderr.txt");
  EXPECT_EQ(errors.find("No such file or directory"), std::string::npos) << errors;
  EXPECT_NE(errors.find(c.stderrLine), std::string::npos) << errors;
}

// A drop file that no board wrote: a FIFO (whose open alone used to hold the door for
// ever) and /dev/zero (read to the end of memory). Each is refused at once with the
// error trap's message, and nothing is written.
TEST(UnusableDropFile, ThatIsNoRegularFileIsRefusedAtOnce) {
  for (const bool fifo : {true, false}) {
    SCOPED_TRACE(fifo ? "FIFO" : "/dev/zero");
    TempDir dir;
    WriteConfig(dir);
    if (fifo) {
      ASSERT_EQ(::mkfifo((dir / "DOOR.SYS").c_str(), 0600), 0);
    } else {
      std::filesystem::create_symlink("/dev/zero", dir / "DOOR.SYS");
    }
    DoorProcess door;
    ASSERT_TRUE(door.Start(dir, CallOn(LineKind::kFdPipes))) << door.Report();
    EXPECT_EQ(door.WaitExit(), 2) << door.Report();
    const std::string errors = dir.Read("door-stderr.txt");
    EXPECT_NE(errors.find("error 54 (Bad File Mode) at place 30: DOOR.SYS: not a regular file"),
              std::string::npos)
        << errors;
    EXPECT_FALSE(dir.Exists("PLAYERS.DAT"));
  }
}

constexpr const char* kNoCallerLog =
    R"(Tessel: ERROR #  62  in Line 30  ON \d\d-\d\d-\d{4} AT \d\d:\d\d:\d\d\r\n)";
constexpr const char* kNoCallerError =
    "at place 30: DOOR.SYS: holds no caller's name (an empty or cut-off drop file)\n";

INSTANTIATE_TEST_SUITE_P(Table, UnusableStart,
                         ::testing::Values(
                             // A board that crashed while writing it.
                             UnusableStartCase{
                                 "EmptyDoorSys", "", {}, {}, 2, kNoCallerLog, kNoCallerError},
                             UnusableStartCase{"DoorSysWithoutAName",
                                               "COM1:\n38400\n8\n1\n38400\nY\nN\nY\nY\n \x1b\r\n",
                                               {},
                                               {},
                                               2,
                                               kNoCallerLog,
                                               kNoCallerError},
                             // Lines shifted by one: the pyramid bulletin names the roster, which
                             // the first bulletin build would overwrite.
                             UnusableStartCase{"ShiftedConfigurationNamesTheRosterTwice",
                                               JoinLines(CallerDoorSys(), "\r\n"),
                                               {{3, "PLAYERS.DAT"}},
                                               {},
                                               2,
                                               ""},
                             // The roster named as the file where category 2's pointer is kept.
                             UnusableStartCase{"RosterIsACategoryPointer",
                                               JoinLines(CallerDoorSys(), "\r\n"),
                                               {{2, "NEXTQ2.DAT"}},
                                               {{"catdesc.dat", "History\r\nScience\r\n"}},
                                               2,
                                               ""}),
                         CaseName());

}  // namespace
}  // namespace trivarch::testing
