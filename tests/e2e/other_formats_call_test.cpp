// Whole calls of the real door over "/FD" with each of the other text drop files, as a
// Linux board hands a relayed caller over (its port unusable): the caller reaches the
// main menu and leaves by quitting or by hanging up, and the board gets its file back
// with CR LF ends and only the caller's name and minutes changed. GTUSER.BBS is never
// written; USERINFO.DAT's DOOR.SYS is read but left as the board wrote it.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/board.h"
#include "tests/support/config.h"
#include "tests/support/door_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text.h"

namespace trivarch::testing {
namespace {

std::string TimeNow() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&t, &local);
  char hhmm[8];
  std::snprintf(hhmm, sizeof hhmm, "%02d:%02d", local.tm_hour, local.tm_min);
  return hhmm;
}

const std::vector<std::string> kCallinfo = {
    "Jane Tester",
    "38400",
    "Springfield, IL",
    "100",
    "60",
    "COLOR",
    "SECRET",
    "5",
    "0",
    "LINE 10",
    "10:15",
    "1",
    "0",
    "9999",
    "0",
    "0",
    "555-555-1212",
    "Never.",
    "N",
    "Z",
    "Never.",
    "42",
    "24",
    "LINE 24",
    "10",
    "20",
    "LINE 27",
    "REMOTE",
    "COM0",
    "01/01/70",
    "38400",
    "",
    "",
    "",
    "1",
    "",
};
const std::vector<std::string> kDorinfo = {
    "Test BBS",        "SUE", "SYSOP", "COM0", "38400 BAUD,N,8,1", "0", "Jane", "Tester",
    "Springfield, IL", "1",   " 100",  " 60",
};
const std::vector<std::string> kSfdoors = {
    "5",       "Jane Tester", "SECRET",       "Jane",
    "38400",   "0",           "60",           "0",
    "FALSE",   "TRUE",        "100",          "10",
    "20",      "90",          "36900",        "0",
    "LINE 17", "LINE 18",     "LINE 19",      "LINE 20",
    "FALSE",   "LINE 22",     "LINE 23",      "1",
    "0",       "0",           "9999",         "0",
    "512",     "1024",        "555-555-1212", "Springfield, IL",
};
const std::vector<std::string> kUserinfo = {
    "Jane Tester", "38400",   "LINE 3", "Y",       "N",  "10:15",   "LINE 7", "60", "LINE 9",   "0",
    "0",           "LINE 12", "0",      "LINE 14", "JT", "LINE 16", "0",      "0",  "12-01-24",
};
const std::vector<std::string> kTribbs = {
    "5",     "Jane Tester",  "SECRET",          "100",      "N",        "Y",
    "60",    "555-555-1212", "Springfield, IL", "01/01/70", "1",        "0",
    "38400", "38400",        "LINE 15",         "N",        "Test BBS", "Bob Board",
};

struct FormatCall {
  const char* file;                    // the drop file's name, as configured
  std::vector<std::string> lines;      // as the board writes it (LF ends)
  std::map<int, std::string> changed;  // lines the call may change, as written back
  int minutesLine;                     // 0: the file is never written back
  int usedLine;                        // the minutes since log-on, 0 for none
  bool sighup;                         // hang up at the menu instead of quitting
  friend void PrintTo(const FormatCall& c, std::ostream* os) { *os << c.file; }
};

std::vector<std::string> GtuserLine() {
  return {"A Jane Tester U 38400,38400 ANSI 12/01/24 60 90 " + TimeNow()};
}

// The board directory for the call: configuration (with the port and node lines a
// GTUSER.BBS board adds), the drop file, USERINFO.DAT's DOOR.SYS, the title screens.
void SetUpFormatBoard(const TempDir& dir, const FormatCall& c) {
  SetUpBoard(dir, "COM0:STDIO");
  const std::string file = c.file;
  if (file == "GTUSER.BBS") {
    dir.Write("trivarch.cfg",
              JoinLines({file, kBbsName, "Sue", "Sysop", "1", "2"}, "\r\n") + SettingsText());
  } else {
    WriteConfig(dir, {}, file);
  }
  if (file != "USERINFO.DAT") std::filesystem::remove(dir / "DOOR.SYS");
  dir.Write(file, JoinLines(c.lines, "\n"));
}

class OtherFormatCall : public ::testing::TestWithParam<FormatCall> {};

TEST_P(OtherFormatCall, ReachesTheMenuAndWritesTheFileBack) {
  const FormatCall& c = GetParam();
  TempDir dir;
  SetUpFormatBoard(dir, c);
  const std::string doorSysBefore = dir.Read("DOOR.SYS");
  DoorProcess door;
  ASSERT_TRUE(door.Start(dir, CallOn(LineKind::kFdPipes))) << door.Report();

  ASSERT_TRUE(door.Expect("\x1b[6n")) << door.Report();  // a remote call, probed for ANSI
  ASSERT_TRUE(WalkToMenu(door)) << door.Report();
  if (c.sighup) {
    door.Signal(SIGHUP);
  } else {
    ASSERT_TRUE(door.Send("Q\r")) << door.Report();
  }
  EXPECT_EQ(door.WaitExit(), 0) << door.Report();
  EXPECT_EQ(Contains(door.Received(), "Thank you for using "), !c.sighup) << door.Report();
  EXPECT_TRUE(Contains(dir.Read("trva.log"), "User: JANE TESTER into door on "));

  const std::string written = dir.Read(c.file);
  EXPECT_EQ(dir.Read("DOOR.SYS"), doorSysBefore) << "a companion DOOR.SYS is left alone";
  if (c.minutesLine == 0) {
    EXPECT_EQ(written, JoinLines(c.lines, "\n")) << "never written back";
    return;
  }
  EXPECT_TRUE(AllLinesEndCrLf(written)) << Printable(written);
  const std::vector<std::string> lines = SplitLines(written, "\r\n");
  ASSERT_EQ(lines.size(), c.lines.size()) << Printable(written);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int number = static_cast<int>(i) + 1;
    SCOPED_TRACE(::testing::Message() << c.file << " line " << number);
    if (number == c.usedLine) {
      // Logged on as the door started (line 11), so no minute or one.
      EXPECT_GE(std::stoi(lines[i]), 0);
      EXPECT_LE(std::stoi(lines[i]), 1);
    } else if (number == c.minutesLine) {
      // A run of well under a minute crosses at most one minute boundary.
      const int entered = std::stoi(c.lines[i]);
      EXPECT_LE(std::stoi(lines[i]), entered);
      EXPECT_GE(std::stoi(lines[i]), entered - 1);
    } else if (c.changed.count(number) != 0) {
      EXPECT_EQ(lines[i], c.changed.at(number));
    } else {
      EXPECT_EQ(lines[i], c.lines[i]);
    }
  }
}

std::vector<FormatCall> EveryFormatBothWaysOut() {
  const std::vector<FormatCall> formats = {
      {"CALLINFO.BBS", kCallinfo, {{1, "JANE TESTER"}}, 5, 9, false},
      {"DORINFO1.DEF", kDorinfo, {{7, "JANE"}}, 12, 0, false},
      {"SFDOORS.DAT", kSfdoors, {{2, "JANE TESTER"}, {4, "JANE"}}, 7, 0, false},
      {"USERINFO.DAT", kUserinfo, {{1, "JANE TESTER"}}, 8, 0, false},
      {"GTUSER.BBS", GtuserLine(), {}, 0, 0, false},
      {"TRIBBS.SYS", kTribbs, {{2, "JANE TESTER"}}, 7, 0, false},
  };
  std::vector<FormatCall> calls;
  for (FormatCall call : formats) {
    if (call.usedLine != 0) call.lines[10] = TimeNow();
    calls.push_back(call);
    call.sighup = true;
    calls.push_back(call);
  }
  return calls;
}

std::string CallName(const ::testing::TestParamInfo<FormatCall>& info) {
  const FormatCall& c = info.param;
  return std::string(c.file).substr(0, std::string(c.file).find('.')) +
         (c.sighup ? "HangsUp" : "Quits");
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, OtherFormatCall,
                         ::testing::ValuesIn(EveryFormatBothWaysOut()), CallName);

}  // namespace
}  // namespace trivarch::testing
