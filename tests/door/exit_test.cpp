// CloseDoor and ErrorTrap: the goodbye texts, the write-back dispatch and the error log.
#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "tests/support/test_door.h"
#include "tests/support/text.h"

namespace trivarch {
namespace {

using testing::ScreenShows;
using testing::TempDir;
using testing::TestDoor;

// Each test's door starts in a fresh directory: the error log is written there.
struct ExitTest : ::testing::Test {
  static bool LocalScreenShows(const TestDoor& d, const std::string& text) {
    return ScreenShows(d.console, text);
  }
  TempDir dir;
  const BoardDirectory start{dir.path()};
};

TEST_F(ExitTest, ErrorLogLineFormat) {
  const LocalTime when{.year = 1995, .month = 1, .day = 15, .hour = 9, .minute = 30, .second = 0};
  EXPECT_EQ(DoorShutdown::ErrorLogLine(53, 50, when),
            "Tessel: ERROR #  53  in Line 50  ON 01-15-1995 AT 09:30:00");
  EXPECT_EQ(DoorShutdown::ErrorLogLine(-5, 0, when),
            "Tessel: ERROR # -5  in Line 0  ON 01-15-1995 AT 09:30:00");
  EXPECT_EQ(DoorShutdown::ErrorText(53), "File not found");
  EXPECT_EQ(DoorShutdown::ErrorText(17), "Undefined error");
}

TEST_F(ExitTest, ErrorTrapFromTheDropFileReaderGoesLocalAndLogs) {
  TestDoor t{start};
  t.door.caller.LocalDisplay = 0;
  const int code = t.ExpectExit([&] { t.door.shutdown().ErrorTrap(53, 50); });
  EXPECT_EQ(code, 1);
  EXPECT_EQ(t.door.caller.LocalMode, 1);
  EXPECT_NE(t.door.caller.LocalDisplay, 0);
  EXPECT_TRUE(LocalScreenShows(t, "File not found  Aborting......."));
  EXPECT_TRUE(LocalScreenShows(t, "#"));
  EXPECT_EQ(dir.Read("TESSEL.ERR"),
            "Tessel: ERROR #  53  in Line 50  ON 12-22-2026 AT 10:00:01\r\n");
}

// Only the readers that run before any line is open leave the call local; an error
// anywhere else keeps the caller's line as it was.
TEST_F(ExitTest, OnlyTheDropFileReadersBeforeTheLineLeaveTheCallLocal) {
  for (const int place : {20, 30, 40, 50, 60}) {
    TestDoor t{start};
    t.ExpectExit([&] { t.door.shutdown().ErrorTrap(53, place); });
    EXPECT_EQ(t.door.caller.LocalMode, 1) << place;
  }
  for (const int place : {0, 29, 32, 45, 73, 75, 100, 120, 410}) {
    TestDoor t{start};
    t.ExpectExit([&] { t.door.shutdown().ErrorTrap(53, place); });
    EXPECT_EQ(t.door.caller.LocalMode, 0) << place;
  }
}

TEST_F(ExitTest, GoodbyeIsCentredByBlanksWithoutAnsi) {
  struct Case {
    std::string title;
    std::size_t blanks;
  };
  // "Thank you for using " is 20 characters; 38, 39 and 37 in all.
  for (const Case& c : {Case{std::string(18, 'T'), 21}, Case{std::string(19, 'T'), 20},
                        Case{std::string(17, 'T'), 22}}) {
    TestDoor t{start};
    t.door.caller.AnsiInUse = 0;
    t.door.identity.DoorTitle = c.title;
    t.ExpectExit([&] { t.door.shutdown().CloseDoor(DoorClose::kWithGoodbye); });
    const std::string expected = std::string(c.blanks, ' ') + "Thank you for using " + c.title;
    EXPECT_NE(t.line->sent().find("\r\n" + expected + "\r\n"), std::string::npos) << c.title.size();
  }
}

TEST_F(ExitTest, GoodbyeWithAnsiAndTheReloadLine) {
  TestDoor t{start};
  t.ExpectExit([&] { t.door.shutdown().CloseDoor(DoorClose::kWithGoodbye); });
  EXPECT_NE(t.line->sent().find("Thank you for using "), std::string::npos);
  EXPECT_NE(t.line->sent().find("Test BBS"), std::string::npos);
  EXPECT_NE(t.line->sent().find(" reloads."), std::string::npos);
}

// The caller is gone, but the board still gets its drop file back with the time left.
TEST_F(ExitTest, CarrierLossClosesWithoutGoodbye) {
  TestDoor t{start};
  t.door.dropFileType = DropFileType::kDoorSys;
  t.door.DropFilePath = dir / "DOOR.SYS";
  dir.Write("DOOR.SYS", "COM1:\r\n");
  t.door.caller.MinutesLeftAtEntry = 42;
  EXPECT_EQ(t.ExpectExit([&] { t.door.shutdown().CloseDoor(DoorClose::kSilent); }), 0);
  EXPECT_EQ(t.line->sent().find("Thank you"), std::string::npos);
  const std::vector<std::string> lines = testing::SplitLines(dir.Read("DOOR.SYS"), "\r\n");
  ASSERT_GE(lines.size(), 19u);
  EXPECT_EQ(lines[18], "42");
}

// The board gets the minutes the caller has left at the exit, however long ago the
// status line was last drawn (here: never) and whatever the sysop took meanwhile.
TEST_F(ExitTest, WriteBackTakesTheMinutesLeftAtTheExit) {
  struct Case {
    std::int64_t minutesInDoor;
    int timeAdjust;
    const char* written;
  };
  for (const Case c :
       {Case{10, 0, "50"}, Case{10, 5, "45"}, Case{10, -5, "55"}, Case{70, 0, "0"}}) {
    TestDoor t{start};
    t.door.dropFileType = DropFileType::kDoorSys;
    t.door.DropFilePath = dir / "DOOR.SYS";
    dir.Write("DOOR.SYS", "COM1:\r\n");
    t.door.state.TimeAdjust = c.timeAdjust;
    t.clock.Advance(c.minutesInDoor * 60'000);
    EXPECT_EQ(t.ExpectExit([&] { t.door.shutdown().CloseDoor(DoorClose::kSilent); }), 0);
    const std::vector<std::string> lines = testing::SplitLines(dir.Read("DOOR.SYS"), "\r\n");
    ASSERT_GE(lines.size(), 19u);
    EXPECT_EQ(lines[18], c.written) << c.minutesInDoor << " " << c.timeAdjust;
  }
}

TEST_F(ExitTest, UnknownDropFileTypeShowsTheWriteErrorForFourSeconds) {
  TestDoor t{start};
  const int code = t.ExpectExit([&] { t.door.shutdown().CloseDoor(DoorClose::kSilent); });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(LocalScreenShows(t, "Error writing System File!!"));
  EXPECT_GE(t.clock.waitedMs(), 3900);
}

TEST_F(ExitTest, LocalCallReturnsToDosAndWritesNothing) {
  TestDoor t(start, TestDoor::Call::kLocal, {"trivarch.cfg", "local"});
  const int code = t.ExpectExit([&] { t.door.shutdown().CloseDoor(DoorClose::kWithGoodbye); });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(LocalScreenShows(t, "Returning you to DOS"));
  EXPECT_FALSE(LocalScreenShows(t, "Error writing"));
  EXPECT_EQ(t.door.shutdown().exitMessage(), "Returning you to DOS");
}

}  // namespace
}  // namespace trivarch
