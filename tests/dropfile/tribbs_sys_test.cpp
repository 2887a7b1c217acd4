/*
 * Checks the reading of TRIBBS.SYS into the caller record and the sysop's names, and the lines
 * written back from them. Each test reads a full or slightly changed set of lines through the
 * fixture, then looks at the caller and the context, or changes them and calls WriteBack. Settings
 * that the reader falls back on have to be in the context before Read.
 */
#include "dropfile/tribbs_sys.h"

#include <gtest/gtest.h>

#include "tests/dropfile/line_format_fixture.h"

namespace trivarch::testing {
namespace {

const std::vector<std::string> kFullTribbs = FullTribbsSys();

class TribbsSysTest : public LineFormatTest {
 protected:
  TribbsSysTest() : LineFormatTest("tribbs.sys", ReadTribbsSys, WriteTribbsSys, kFullTribbs) {}
};

TEST_F(TribbsSysTest, ReadsEveryLineAndWhatTheFileLeavesOut) {
  Read(kFullTribbs);
  EXPECT_EQ(caller.UserRecordNumber, 17);
  EXPECT_EQ(caller.IsSysopUser, 0);
  EXPECT_EQ(caller.UserName, "JOHN SMITH");
  EXPECT_EQ(caller.FirstName, "JOHN");
  EXPECT_EQ(caller.SecurityLevel, 100);
  EXPECT_EQ(caller.ExpertMode, "N");
  EXPECT_EQ(caller.AnsiInUse, -1);
  EXPECT_EQ(caller.MinutesLeftAtEntry, 60);
  EXPECT_EQ(caller.NodeNumber, 3);
  EXPECT_EQ(caller.ComPort, 2);
  EXPECT_EQ(caller.BaudRate, "2400");
  EXPECT_EQ(caller.PortSpeed, "38400");
  EXPECT_EQ(caller.ErrorCorrected, -1);
  EXPECT_EQ(caller.BbsName, "Test BBS");
  // The same start as minute 642 in the SFDOORS.DAT test: 10 * 60 + 42.
  EXPECT_EQ(caller.LogonTime, "10:42");
  EXPECT_EQ(caller.TimesOn, 1);
  EXPECT_EQ(caller.LastDateOn, "01-01-80");
  EXPECT_EQ(caller.LocalDisplay, -1);
}

TEST_F(TribbsSysTest, OnlyTheFlagLinesAndTheSysopAreTrimmed) {
  std::vector<std::string> lines = kFullTribbs;
  // The trailing space stays in UserName, yet FirstName must still come out as JOHN alone.
  lines[1] = "JOHN SMITH ";
  lines[4] = " N ";
  lines[5] = " Y ";
  lines[8] = " SPRINGFIELD ";
  lines[15] = "Y  ";
  lines[17] = "  Bob Board  ";
  Read(lines);
  EXPECT_EQ(caller.UserName, "JOHN SMITH ");
  EXPECT_EQ(caller.FirstName, "JOHN");
  EXPECT_EQ(caller.ExpertMode, "N");
  EXPECT_EQ(caller.AnsiInUse, -1);
  EXPECT_EQ(caller.City, " SPRINGFIELD ");
  EXPECT_EQ(caller.ErrorCorrected, -1);
  EXPECT_EQ(context.sysopName, "Bob Board");
  EXPECT_EQ(context.sysopFirst, "Bob");
  EXPECT_EQ(context.sysopLast, "Board");
}

TEST_F(TribbsSysTest, LinesWithTheirOwnConversions) {
  auto speeds = [](const CallerRecord& c) { return c.BaudRate + " " + c.PortSpeed; };
  const LineCase cases[] = {
      {1, "1", [](const CallerRecord& c) { return Number(c.IsSysopUser); }, "1"},
      {6, "N", [](const CallerRecord& c) { return Number(c.AnsiInUse); }, "0"},
      {13, "0", speeds, "LOCAL 38400"},
      {14, "0", speeds, "2400 2400"},
      {16, "y", [](const CallerRecord& c) { return Number(c.ErrorCorrected); }, "0"},
  };
  ExpectCases(cases);
}

TEST_F(TribbsSysTest, FileWithoutASysopKeepsTheConfigurations) {
  context.sysopFirst = "Sue";
  Read(Cut(17));
  EXPECT_EQ(context.sysopName, "Sue Sysop");
  EXPECT_EQ(context.sysopFirst, "Sue");
}

TEST_F(TribbsSysTest, RoundTripChangesOnlyTheMinutesAndTheName) {
  Read(kFullTribbs);
  caller.MinutesLeft = 50;
  caller.UserName = "JOHNNY SMITH";
  // Starting from a copy of the input makes the comparison cover every line, so a change to one
  // that should pass through untouched fails here too.
  std::vector<std::string> expected = kFullTribbs;
  expected[1] = "JOHNNY SMITH";
  expected[6] = "50";
  EXPECT_EQ(WriteBack(), expected);
}

TEST_F(TribbsSysTest, WriteBackOfTheDetectedTerminalALocalCallAndTheBoardsSysop) {
  Read(With(6, "N"));
  caller.SetAnsiInUse(true);  // the start-up's detection found an ANSI terminal
  caller.BaudRate = "LOCAL";
  context.sysopName = "Bob Board";
  const std::vector<std::string> lines = WriteBack();
  EXPECT_EQ(lines.at(5), "Y");
  EXPECT_EQ(lines.at(12), "0");
  EXPECT_EQ(lines.at(17), "Bob Board");
}

// The board's "0" (the connect speed) is what it gets back, not the speed it stood for.
TEST_F(TribbsSysTest, PortSpeedGoesBackAsTheBoardWroteIt) {
  Read(With(14, "0"));
  // Without the replaced speed in the record, getting "0" back would prove nothing, so the test
  // stops here if it is absent.
  ASSERT_EQ(caller.PortSpeed, "2400");
  EXPECT_EQ(WriteBack().at(13), "0");
}

}  // namespace
}  // namespace trivarch::testing
