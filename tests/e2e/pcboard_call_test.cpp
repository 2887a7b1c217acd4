// Whole calls of the real door from a PCBoard-style board over "/FD" pipes: PCBOARD.SYS
// alone (as boards on Linux write it, 144 bytes), PCBOARD.SYS with PCBOARD.DAT and the
// user file, and USERS.SYS. The caller reaches the menu under their name and leaves by
// quitting or hanging up; the board gets its files back changed only in the minutes.
#include <gtest/gtest.h>
#include <signal.h>

#include <ctime>
#include <filesystem>
#include <set>
#include <string>

#include "tests/support/board.h"
#include "tests/support/door_process.h"
#include "tests/support/pcboard_files.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text.h"

namespace trivarch::testing {
namespace {

int MinuteOfDayNow() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&t, &local);
  return local.tm_hour * 60 + local.tm_min;
}

// Every byte as the board wrote it, except the bytes at `changing`.
void ExpectSameBytesExcept(const std::string& written, const std::string& original,
                           const std::set<std::size_t>& changing, const char* file) {
  ASSERT_EQ(written.size(), original.size()) << file;
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (changing.count(i) == 0) {
      EXPECT_EQ(written[i], original[i]) << file << " byte " << i;
    }
  }
}

// The minutes PCBOARD.SYS gets back: the time used since the log-on at 09:55, and the
// minutes left, less one for each minute boundary the run crossed.
void ExpectPcboardSysBack(const TempDir& dir, std::size_t size, int firstMinute) {
  const std::string written = dir.Read("pcboard.sys");
  ExpectSameBytesExcept(written, CallerPcboardSys(size), {54, 55, 109, 110}, "PCBOARD.SYS");
  const int crossed = (MinuteOfDayNow() - firstMinute + 1440) % 1440;
  const int used = static_cast<int>(GetNumber(written, 54, 2));
  const int usedAtStart = (firstMinute - kCallerLogonMinute + 1440) % 1440;
  EXPECT_GE(used, usedAtStart);
  EXPECT_LE(used, usedAtStart + crossed);
  const int left = static_cast<int>(GetNumber(written, 109, 2));
  EXPECT_LE(left, kCallerMinutesLeft);
  EXPECT_GE(left, kCallerMinutesLeft - crossed);
}

// The caller reached the menu under the name the board gave.
bool PlayToMenu(DoorProcess& door, const TempDir& dir) {
  return WalkToMenu(door) && Contains(dir.Read("trva.log"), "User: CARL CALLER into door on ");
}

TEST(PcboardCall, PcboardSysAloneWithATailPlaysAndIsWrittenBackInPlace) {
  TempDir dir;
  SetUpPcboard(dir, {.pcboardSysSize = 144, .withPcboardDat = false});
  const int firstMinute = MinuteOfDayNow();
  DoorProcess door;
  ASSERT_TRUE(door.Start(dir, CallOn(LineKind::kFdPipes))) << door.Report();
  ASSERT_TRUE(PlayToMenu(door, dir)) << door.Report();
  ASSERT_TRUE(door.Send("Q\r")) << door.Report();
  ASSERT_TRUE(door.Expect("Thank you for using ")) << door.Report();
  EXPECT_EQ(door.WaitExit(), 0) << door.Report();

  const std::string log = dir.Read("trva.log");
  EXPECT_TRUE(Contains(log, "No PCBOARD.DAT at ")) << log;
  ExpectPcboardSysBack(dir, 144, firstMinute);
  EXPECT_EQ(dir.Read("main/users"), UserFile());
}

TEST(PcboardCall, PcboardSysWithTheUserFileQuitsAndWritesBoth) {
  TempDir dir;
  SetUpPcboard(dir, {});
  const int firstMinute = MinuteOfDayNow();
  DoorProcess door;
  ASSERT_TRUE(door.Start(dir, CallOn(LineKind::kFdPipes))) << door.Report();
  ASSERT_TRUE(PlayToMenu(door, dir)) << door.Report();
  ASSERT_TRUE(door.Send("Q\r")) << door.Report();
  EXPECT_EQ(door.WaitExit(), 0) << door.Report();

  EXPECT_FALSE(Contains(dir.Read("trva.log"), "No PCBOARD.DAT"));
  ExpectPcboardSysBack(dir, 128, firstMinute);
  // Every field of the caller's record is written back as the board stored it.
  EXPECT_EQ(dir.Read("main/users"), UserFile());
}

// A board that starts the door in the node directory, with the configuration in a
// directory of its own and a PCBOARD.DAT that names the user file relatively: the
// caller's record goes back into the user file it was read from, beside where the door
// started, not into one of that name beside the configuration.
TEST(PcboardCall, AUserFileNamedRelativelyIsWrittenBackWhereItWasRead) {
  TempDir node;
  SetUpPcboard(node, {});
  node.Write("pcboard.dat", PcboardDat("MAIN/USERS"));
  TempDir board;
  SetUpPcboard(board, {.withPcboardDat = false});
  std::filesystem::remove_all(board / "main");
  DoorLaunch launch = CallOn(LineKind::kFdPipes);
  launch.args[0] = board / "trivarch.cfg";
  DoorProcess door;
  ASSERT_TRUE(door.Start(node, launch)) << door.Report();
  ASSERT_TRUE(PlayToMenu(door, board)) << door.Report();
  ASSERT_TRUE(door.Send("Q\r")) << door.Report();
  EXPECT_EQ(door.WaitExit(), 0) << door.Report();

  EXPECT_EQ(node.Read("main/users"), UserFile());
  EXPECT_FALSE(node.Exists("TESSEL.ERR")) << node.Read("TESSEL.ERR");
  EXPECT_FALSE(board.Exists("main"));
}

// A hang-up is a lost carrier: no goodbye, but all three files written back.
TEST(PcboardCall, UsersSysHangUpWritesTheBoardsFilesBack) {
  TempDir dir;
  SetUpPcboard(dir, {.kind = PcboardKind::kUsersSys, .usersSysVersion = 1500});
  const int firstMinute = MinuteOfDayNow();
  DoorProcess door;
  ASSERT_TRUE(door.Start(dir, CallOn(LineKind::kFdPipes))) << door.Report();
  ASSERT_TRUE(PlayToMenu(door, dir)) << door.Report();
  door.Signal(SIGHUP);
  EXPECT_EQ(door.WaitExit(), 0) << door.Report();

  EXPECT_FALSE(Contains(door.Received(), "Thank you for using")) << door.Report();
  ExpectPcboardSysBack(dir, 128, firstMinute);
  EXPECT_EQ(dir.Read("main/users"), UserFile());
  const std::string usersSys = dir.Read("users.sys");
  // The time of the write-back, as hh:mm and a blank.
  ExpectSameBytesExcept(usersSys, CallerUsersSys(1500), {134, 135, 137, 138}, "USERS.SYS");
}

}  // namespace
}  // namespace trivarch::testing
