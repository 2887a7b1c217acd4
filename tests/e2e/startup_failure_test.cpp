// The door's start-up failures as a board sees them: the exit code, and for run-time
// errors the line the error trap appends to TESSEL.ERR in the door's directory.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/e2e/board.h"
#include "tests/e2e/door_process.h"

namespace trivarch::e2e {
namespace {

struct StartupFailureCase {
  const char* name;
  const char* configPath;    // run with this path on the command line
  const char* dropFilePath;  // line 1 of trivarch.cfg, written when the path is that file
  int exitCode;
  const char* errorLog;  // a regular expression for TESSEL.ERR, empty for none
};

class StartupFailure : public ::testing::TestWithParam<StartupFailureCase> {};

TEST_P(StartupFailure, EndsWithTheExpectedCodeAndLog) {
  const StartupFailureCase& c = GetParam();
  RunDir dir;
  dir.Write("trivarch.cfg", BoardConfig(c.dropFilePath));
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
}

INSTANTIATE_TEST_SUITE_P(
    Table, StartupFailure,
    ::testing::Values(
        StartupFailureCase{
            "MissingConfigFile", "absent.cfg", "DOOR.SYS", 1,
            R"(Tessel: ERROR #  53  in Line( \d+|-\d+)  ON \d\d-\d\d-\d{4} AT \d\d:\d\d:\d\d\r\n)"},
        StartupFailureCase{"DropFileOfNoKnownKind", "trivarch.cfg", "CHAIN.TXT", 2, ""},
        StartupFailureCase{
            "MissingDoorSys", "trivarch.cfg", "DOOR.SYS", 1,
            R"(Tessel: ERROR #  53  in Line 30  ON \d\d-\d\d-\d{4} AT \d\d:\d\d:\d\d\r\n)"}),
    [](const ::testing::TestParamInfo<StartupFailureCase>& info) { return info.param.name; });

}  // namespace
}  // namespace trivarch::e2e
