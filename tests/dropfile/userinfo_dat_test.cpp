/*
 * Checks a drop file that is read together with the DOOR.SYS beside it: USERINFO.DAT supplies some
 * of the caller's fields and DOOR.SYS the others, while writing back touches USERINFO.DAT alone.
 * The fixture puts both files in one directory, so each test can read, change the record and write
 * back.
 */
#include "dropfile/userinfo_dat.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/errors.h"
#include "tests/dropfile/line_format_fixture.h"

namespace trivarch::testing {
namespace {

const std::vector<std::string> kFullUserinfo = FullUserinfoDat();

class UserinfoDatTest : public LineFormatTest {
 protected:
  UserinfoDatTest()
      : LineFormatTest("userinfo.dat", ReadUserinfoDat, WriteUserinfoDat, kFullUserinfo) {
    // Has to exist before any Read, which fails with a BasicError without it.
    dir.Write("door.sys", DoorSysBesideUserinfo());
  }
};

TEST_F(UserinfoDatTest, OverwritesWhatItCarriesAndKeepsTheRestOfItsDoorSys) {
  Read(kFullUserinfo);
  // From USERINFO.DAT
  EXPECT_EQ(caller.UserName, "JOHN SMITH");
  EXPECT_EQ(caller.BaudRate, "14400");
  EXPECT_EQ(caller.ErrorCorrected, 1);
  EXPECT_EQ(caller.LogonTime, "21:05");
  // Here the logon minute comes from the file's own time, 21:05, which is minute 1265.
  EXPECT_EQ(caller.LogonMinute, 21 * 60 + 5);
  EXPECT_EQ(caller.MinutesLeftAtEntry, 45);
  EXPECT_EQ(caller.Alias, "Johnny");
  EXPECT_EQ(Passed<UserinfoDatLines>().line17, 17);
  EXPECT_EQ(caller.LastScanDate, "01-10-95");
  // From its DOOR.SYS
  EXPECT_EQ(caller.ComPort, 2);
  EXPECT_EQ(caller.City, "SPRINGFIELD, IL");
  EXPECT_EQ(caller.IsSysopUser, 1);
  EXPECT_EQ(caller.LocalDisplay, 0);
}

TEST_F(UserinfoDatTest, LinesWithTheirOwnConversions) {
  auto corrected = [](const CallerRecord& c) { return Number(c.ErrorCorrected); };
  const LineCase cases[] = {
      {5, "y", corrected, "0"},
      {5, "N", corrected, "0"},
      {6, "07:30:12", [](const CallerRecord& c) { return c.LogonTime; }, "07:30"},
  };
  ExpectCases(cases);
}

TEST_F(UserinfoDatTest, RoundTripWritesOnlyUserinfo) {
  Read(kFullUserinfo);
  caller.MinutesLeft = 40;
  // The spaces must not reach the file: the expected lines keep the original date.
  caller.LastScanDate = " 01-10-95 ";
  std::vector<std::string> expected = kFullUserinfo;
  expected[7] = "40";
  EXPECT_EQ(WriteBack(), expected);
  EXPECT_EQ(dir.Read("door.sys"), DoorSysBesideUserinfo());
}

TEST_F(UserinfoDatTest, MissingDoorSysIsErrorFiftyThreeAtItsPlace) {
  std::filesystem::remove(dir / "door.sys");
  try {
    Read(kFullUserinfo);
    // Reached only when Read returns normally; without it a missing error would pass unnoticed.
    FAIL() << "no error";
  } catch (const BasicError& error) {
    EXPECT_EQ(error.code, error_code::kFileNotFound);
    EXPECT_EQ(error.place, 30);
  }
}

TEST(UserinfoDatPath, DoorSysIsBesideIt) {
  // The directory and its kind of separator are kept, and the new name is in capitals whatever the
  // case of the old one.
  EXPECT_EQ(CompanionDoorSysPath("/bbs/node1/USERINFO.DAT"), "/bbs/node1/DOOR.SYS");
  EXPECT_EQ(CompanionDoorSysPath("C:\\WC\\userinfo.dat"), "C:\\WC\\DOOR.SYS");
}

}  // namespace
}  // namespace trivarch::testing
