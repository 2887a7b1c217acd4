// Calls from a PCBoard-style board through the door's start-up and exit: the board's
// files come back byte for byte except the fields the call changed, and every way the
// board's files can fail ends the call as the board expects.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "door/door.h"
#include "platform/text.h"
#include "tests/support/case_names.h"
#include "tests/support/pcboard_files.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_door.h"

namespace trivarch {
namespace {

using namespace testing;

// Plays whole calls against real files in a temporary directory, with the clock, screen, keyboard
// and line faked. PcboardCall writes the board's files and lends its Run to the tests, which pass
// it OpenDoor and, for a complete call, later CloseDoor. The round trip takes the bytes the board
// first wrote, patches in the fields a call should change and compares whole files, so a stray
// write anywhere fails. The failure cases damage one file between set-up and OpenDoor, then check
// exit code, screen, error log and that nothing was written back.
std::string Key(int scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }

// The door over fakes in a board directory, its line a FakeLine on whatever port it asks.
struct PcboardCall {
  // The door is built before the board's files exist. That works because they are read when a test
  // runs OpenDoor, which also leaves room to damage them first.
  explicit PcboardCall(const PcboardBoard& board)
      : clock(TestTime(10, 0)),
        door({.clock = clock,
              .console = console,
              .keyboard = keyboard,
              .openLine =
                  [](const LineRequest&) {
                    return OpenedLine{std::make_unique<FakeLine>(), true};
                  },
              .getenv = [](const std::string&) { return std::optional<std::string>(); },
              .startDirectory = BoardDirectory(dir.path())},
             {"Trivarch ", "TRVA", "8.20 "}, {"trivarch.cfg"}) {
    SetUpPcboard(dir, board);
  }
  // Gives -1 when the body returns with the call still going on, otherwise the exit code the call
  // ended with.
  int Run(const std::function<void()>& body) { return door.shutdown().RunToExit(body); }

  // The order of these members matters: the door holds the clock, console and keyboard and takes
  // its start directory from dir, so it is built last and destroyed first.
  TempDir dir;
  ManualClock clock;
  Console console;
  FakeKeyboard keyboard;
  Door door;
};

struct RoundTripCase {
  const char* name;
  PcboardKind kind;
  std::size_t pcboardSysSize;
  // 0 where the case has no USERS.SYS; 1499 and 1500 sit on either side of a change in that file's
  // layout.
  int usersSysVersion;
  friend void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }
};

class PcboardRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// Ten minutes in the door, five given by the sysop, the printer switched on, the sysop
// flag set and the level raised: exactly those fields change in the board's files.
TEST_P(PcboardRoundTrip, OnlyTheWrittenBackFieldsChange) {
  const RoundTripCase& c = GetParam();
  PcboardCall call(
      {.kind = c.kind, .pcboardSysSize = c.pcboardSysSize, .usersSysVersion = c.usersSysVersion});
  Door& door = call.door;
  ASSERT_EQ(call.Run([&] { door.OpenDoor(); }), -1);
  EXPECT_EQ(door.caller.UserName, "CARL CALLER");
  // The keys go straight to SysopKey, bypassing the fake keyboard, as the two-character strings
  // Key builds: a NUL, then the scan code.
  for (int key : {scan::kF3, scan::kAltX, scan::kRight, scan::kUp}) door.sysop().SysopKey(Key(key));
  call.clock.Advance(10 * 60 * 1000);
  door.status().Paint();
  ASSERT_EQ(call.Run([&] { door.shutdown().CloseDoor(DoorClose::kSilent); }), 0);

  std::string pcboardSys = CallerPcboardSys(c.pcboardSysSize);
  PutText(pcboardSys, 2, "-1");
  PutText(pcboardSys, 8, "X");
  PutNumber(pcboardSys, 54, 2, 15);  // logged on at 09:55, now 10:10
  // Ten minutes used and five given leave the caller five below the starting figure.
  PutNumber(pcboardSys, 109, 2, kCallerMinutesLeft - 10 + 5);
  EXPECT_EQ(call.dir.Read("pcboard.sys"), pcboardSys);

  std::string users = UserFile();
  // The raised level, 101, goes into the record that starts at byte 400. The bytes before it
  // belong to another user and must stay as they were.
  PutNumber(users, 400 + 107, 1, 101);
  EXPECT_EQ(call.dir.Read("main/users"), users);

  if (c.kind == PcboardKind::kUsersSys) {
    std::string usersSys = CallerUsersSys(c.usersSysVersion);
    PutText(usersSys, 134, "10:10 ");
    PutNumber(usersSys, 145, 2, 101);
    PutNumber(usersSys, 220, 2, 30 - 5);
    EXPECT_EQ(call.dir.Read("users.sys"), usersSys);
  }
}

// The two USERS.SYS cases also differ in PCBOARD.SYS size, so both sizes are tried with and
// without USERS.SYS beside them.
INSTANTIATE_TEST_SUITE_P(
    EveryLayout, PcboardRoundTrip,
    ::testing::Values(RoundTripCase{"PcboardSys128", PcboardKind::kPcboardSys, 128, 0},
                      RoundTripCase{"PcboardSys144", PcboardKind::kPcboardSys, 144, 0},
                      RoundTripCase{"UsersSys258", PcboardKind::kUsersSys, 144, 1499},
                      RoundTripCase{"UsersSys285", PcboardKind::kUsersSys, 128, 1500}),
    CaseName());

struct FailureCase {
  const char* name;
  PcboardKind kind;
  // Runs after the board's files are written and before OpenDoor.
  std::function<void(const TempDir&)> breakIt;
  int exitCode;
  const char* screen;    // what the local screen shows; empty: nothing new
  const char* errorLog;  // the start of the TESSEL.ERR line; empty: none
  friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class PcboardFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(PcboardFailure, EndsTheCallWithoutWritingBack) {
  const FailureCase& c = GetParam();
  PcboardCall call({.kind = c.kind});
  c.breakIt(call.dir);
  // Taken after the damage, so the later comparison is with the broken file and not with the one
  // the board first wrote.
  const std::string pcboardSys = call.dir.Read("pcboard.sys");

  EXPECT_EQ(call.Run([&] { call.door.OpenDoor(); }), c.exitCode);

  if (*c.screen != '\0') {
    EXPECT_TRUE(ScreenShows(call.console, c.screen));
  } else {
    for (int row = 1; row <= 23; ++row) EXPECT_EQ(Trim(call.console.RowText(row)), "") << row;
  }
  // rfind from position 0 tests for a prefix. An empty errorLog matches whatever is there, which
  // is why the file's absence is checked separately.
  EXPECT_EQ(call.dir.Read("TESSEL.ERR").rfind(c.errorLog, 0), 0u) << call.dir.Read("TESSEL.ERR");
  if (*c.errorLog == '\0') {
    EXPECT_FALSE(call.dir.Exists("TESSEL.ERR"));
  }
  EXPECT_EQ(call.dir.Read("pcboard.sys"), pcboardSys);
  EXPECT_EQ(call.dir.Read("main/users"), UserFile());
}

// A PCBOARD.SYS of 127 bytes, one short of the smaller layout, gives a message on the screen and
// no log line, while a missing one is logged as error 53.
INSTANTIATE_TEST_SUITE_P(
    Table, PcboardFailure,
    ::testing::Values(
        FailureCase{"MissingPcboardSys", PcboardKind::kPcboardSys,
                    [](const TempDir& d) { std::filesystem::remove(d / "pcboard.sys"); }, 2,
                    "File not found", "Tessel: ERROR #  53  in Line 50 "},
        FailureCase{"ShortPcboardSysBesideUsersSys", PcboardKind::kUsersSys,
                    [](const TempDir& d) { d.Write("pcboard.sys", std::string(127, ' ')); }, 2,
                    "Error reading PCBOARD.SYS", ""},
        FailureCase{"EmptyConnectSpeed", PcboardKind::kPcboardSys,
                    [](const TempDir& d) {
                      std::string bytes = CallerPcboardSys();
                      // Blanks the field but keeps the file's length, so the call fails on the
                      // content and not on a short read.
                      PutText(bytes, 18, "     ");
                      d.Write("pcboard.sys", bytes);
                    },
                    2, "", ""},
        FailureCase{
            "ShortPcboardDat", PcboardKind::kPcboardSys,
            [](const TempDir& d) { d.Write("pcboard.dat", PcboardDat(d / "main/users", 90)); }, 2,
            "Input Past End", "Tessel: ERROR #  62  in Line 50 "},
        FailureCase{"UserFileMissing", PcboardKind::kUsersSys,
                    [](const TempDir& d) { d.Write("pcboard.dat", PcboardDat(d / "nowhere")); }, 2,
                    "File not found", "Tessel: ERROR #  53  in Line 60 "}),
    CaseName());

TEST(PcboardFailureWait, ShortPcboardSysIsShownForFourSeconds) {
  PcboardCall call({.kind = PcboardKind::kUsersSys});
  call.dir.Write("pcboard.sys", "-1");
  EXPECT_EQ(call.Run([&] { call.door.OpenDoor(); }), 2);
  // 4 * 18 is 72 timer ticks, a little under four seconds at the PC's 18.2 ticks a second. The
  // wait passes on the manual clock, so the test itself takes no such time.
  EXPECT_EQ(call.clock.waitedMs(), Clock::TicksToMs(4 * 18));
}

}  // namespace
}  // namespace trivarch
