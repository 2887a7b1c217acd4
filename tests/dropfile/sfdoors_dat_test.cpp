/*
 * Checks that a caller's SFDOORS.DAT fills the caller record correctly and that the record is
 * written back faithfully. The fixture gets the reader, the writer and a full set of lines; a test
 * reads those, or a copy with one line replaced, and compares fields or written lines. Changes to
 * the record go between Read and WriteBack. Line numbers in With and LineCase count from 1, vector
 * indexes from 0.
 */
#include "dropfile/sfdoors_dat.h"

#include <gtest/gtest.h>

#include "tests/dropfile/line_format_fixture.h"

namespace trivarch::testing {
namespace {

const std::vector<std::string> kFullSfdoors = FullSfdoorsDat();

class SfdoorsDatTest : public LineFormatTest {
 protected:
  SfdoorsDatTest() : LineFormatTest("sfdoors.dat", ReadSfdoorsDat, WriteSfdoorsDat, kFullSfdoors) {}
};

TEST_F(SfdoorsDatTest, ReadsEveryKindOfLineAndStartsTheCallNow) {
  Read(kFullSfdoors);
  EXPECT_EQ(caller.UserRecordNumber, 17);
  EXPECT_EQ(caller.UserName, "JOHN SMITH");
  EXPECT_EQ(caller.FirstName, "JOHN");
  EXPECT_EQ(caller.BaudRate, "2400");
  EXPECT_EQ(caller.ComPort, 2);
  EXPECT_EQ(caller.MinutesLeftAtEntry, 60);
  EXPECT_EQ(caller.AnsiInUse, -1);
  EXPECT_EQ(caller.ColourAllowed, -1);
  EXPECT_EQ(caller.SecurityLevel, 100);
  EXPECT_EQ(caller.TimeAllowedToday, 90);
  EXPECT_EQ(caller.LogonTime, "9:30");
  // Minute 642 is 10 * 60 + 42, so 10:42, while LogonTime keeps the file's 9:30.
  EXPECT_EQ(caller.LogonMinute, 642);  // the door's own start, not line 15
  EXPECT_EQ(Passed<SfdoorsDatLines>().line16Seconds, 120);
  EXPECT_EQ(caller.ErrorCorrected, 1);
  EXPECT_EQ(caller.NodeNumber, 3);
  EXPECT_EQ(caller.KDownloaded, 800);
  EXPECT_EQ(caller.City, "SPRINGFIELD, IL");
  EXPECT_EQ(Passed<SfdoorsDatLines>().line33, "LINE 33");
  EXPECT_EQ(caller.LastDateOn, "01-15-95");
  EXPECT_EQ(caller.TimesOn, 1);
  EXPECT_EQ(caller.LocalDisplay, -1);
  EXPECT_EQ(caller.IsSysopUser, 0);
}

TEST_F(SfdoorsDatTest, LinesWithTheirOwnConversions) {
  auto speed = [](const CallerRecord& c) { return c.BaudRate; };
  auto logon = [](const CallerRecord& c) { return c.LogonTime; };
  auto ansi = [](const CallerRecord& c) {
    return Number(c.AnsiInUse) + " " + Number(c.ColourAllowed);
  };
  const LineCase cases[] = {
      {5, "0", speed, "LOCAL"},
      {5, "38400", speed, "38400"},
      {15, "34200", logon, "9:30"},
      {15, "32700", logon, "9:5"},  // no leading zeros
      {10, "true", ansi, "-1 -1"},
      {10, "FALSE", ansi, "0 0"},
      {21, "false", [](const CallerRecord& c) { return Number(c.ErrorCorrected); }, "0"},
      {6, "99", [](const CallerRecord& c) { return Number(c.ComPort); }, "99"},  // as it is
  };
  ExpectCases(cases);
}

TEST_F(SfdoorsDatTest, RoundTripChangesOnlyTheMinutesAndTheName) {
  Read(kFullSfdoors);
  caller.MinutesLeft = 45;
  caller.UserName = "JOHNNY SMITH";
  std::vector<std::string> expected = kFullSfdoors;
  expected[1] = "JOHNNY SMITH";
  expected[6] = "45";
  EXPECT_EQ(WriteBack(), expected);
}

TEST_F(SfdoorsDatTest, WriteBackOfALocalCallWithoutLine33) {
  Read(With(5, "0"));
  Passed<SfdoorsDatLines>().line33.clear();
  caller.ErrorCorrected = -1;  // only 1 is written TRUE
  const std::vector<std::string> lines = WriteBack();
  ASSERT_EQ(lines.size(), 32u);
  EXPECT_EQ(lines[4], "0");
  EXPECT_EQ(lines[20], "FALSE");
}

TEST_F(SfdoorsDatTest, Line16GoesBackAsTheNumberRead) {
  // The record keeps this line in seconds, so 2.5 minutes must come back from 150 without being
  // rounded.
  for (const char* minutes : {"2", "0", "2.5", "-3"}) {
    Read(With(16, minutes));
    EXPECT_EQ(WriteBack().at(15), minutes);
  }
}

}  // namespace
}  // namespace trivarch::testing
