/*
 * Checks how dorinfo1.def lines become caller fields, which defaults stand in for what the format
 * lacks, and what is written back. The reader keeps some original lines beside the record, so that
 * the writer can return them unchanged. The node is not in the lines at all: it comes from the
 * file's name, so those cases set the path themselves.
 */
#include "dropfile/dorinfo_def.h"

#include <gtest/gtest.h>

#include "tests/dropfile/line_format_fixture.h"

namespace trivarch::testing {
namespace {

const std::vector<std::string> kFullDorinfo = FullDorinfoDef();

class DorinfoDefTest : public LineFormatTest {
 protected:
  DorinfoDefTest()
      : LineFormatTest("dorinfo1.def", ReadDorinfoDef, WriteDorinfoDef, kFullDorinfo) {}
};

// Port, speed, local flag, sysop flag and node are joined because a single port line can change
// several of them together.
std::string Call(const CallerRecord& c) {
  return Number(c.ComPort) + " " + c.BaudRate + " local " + Number(c.LocalMode) + " sysop " +
         Number(c.IsSysopUser) + " node " + Number(c.NodeNumber);
}

TEST_F(DorinfoDefTest, ReadsEveryLineAndWhatTheFileLeavesOut) {
  Read(kFullDorinfo);
  EXPECT_EQ(caller.BbsName, "Test BBS");
  EXPECT_EQ(caller.DorinfoSysopFirst, "SUE");
  EXPECT_EQ(Call(caller), "1 2400 local 0 sysop 0 node 1");
  EXPECT_EQ(Passed<DorinfoDefLines>().speedLine5, "2400 BAUD,N,8,1");
  EXPECT_EQ(caller.UserName, "JOHN SMITH");
  EXPECT_EQ(caller.FirstName, "JOHN");
  EXPECT_EQ(caller.LastName, "SMITH");
  EXPECT_EQ(caller.ColourAllowed, -1);
  EXPECT_EQ(caller.SecurityLevel, 30);
  EXPECT_EQ(caller.MinutesLeftAtEntry, 60);
  EXPECT_EQ(Passed<DorinfoDefLines>().line13, "LINE 13");
  EXPECT_EQ(caller.PortSpeed, "2400");
  // The format has no logon time, so one is supplied: 10:42 is minute 10 * 60 + 42 = 642.
  EXPECT_EQ(caller.LogonTime, "10:42");
  EXPECT_EQ(caller.LogonMinute, 642);
  EXPECT_EQ(caller.TimesOn, 1);
  EXPECT_EQ(caller.LastDateOn, "01-01-80");
  EXPECT_EQ(caller.LocalDisplay, -1);
}

TEST_F(DorinfoDefTest, LinesWithTheirOwnConversions) {
  const LineCase cases[] = {
      // An unusable port is the sysop at the local keyboard.
      {4, "COM0", Call, "0 LOCAL local 1 sysop 1 node 1"},
      {4, "COM2", Call, "2 2400 local 0 sysop 0 node 1"},
      {5, "9600", Call, "1  local 0 sysop 0 node 1"},  // no blank: no speed
      // A board's alias caller has no last name, and no blank after the first.
      {8, "", [](const CallerRecord& c) { return "[" + c.UserName + "]"; }, "[JOHN]"},
      {10, "0", [](const CallerRecord& c) { return Number(c.ColourAllowed); }, "0"},
      {10, "2", [](const CallerRecord& c) { return Number(c.ColourAllowed); }, "-1"},
  };
  ExpectCases(cases);
}

TEST_F(DorinfoDefTest, NodeIsTheDigitOfTheName) {
  const std::pair<std::string, int> cases[] = {
      {"/BBS/DORINFO1.DEF", 1}, {"/bbs/dorinfo3.def", 3}, {"/BBS/DORINFO.DEF", 1}};
  for (auto [path, node] : cases) {
    SCOPED_TRACE(path);
    // A fresh record for each name, so a node left by the previous case cannot pass for the right
    // answer.
    caller = CallerRecord{};
    // substr(5) drops "/BBS/" and leaves the bare name; substr(4) below keeps the slash to join it
    // to the directory. A name without a digit gives node 1.
    dir.Write(std::string(path).substr(5), JoinLines(kFullDorinfo, "\r\n"));
    context.path = dir.path() + path.substr(4);
    ReadDorinfoDef(context);
    EXPECT_EQ(caller.NodeNumber, node);
  }
}

TEST_F(DorinfoDefTest, HandedOverLineWithAnUnusablePortIsARemoteCaller) {
  context.lineHandedOver = true;
  Read(With(4, "COM0"));
  // Without the flag, the same COM0 would give "LOCAL" and the sysop.
  EXPECT_EQ(Call(caller), "0 2400 local 0 sysop 0 node 1");
  caller.MinutesLeft = 60;
  EXPECT_EQ(WriteBack().at(3), "COM0");
}

TEST_F(DorinfoDefTest, RoundTripChangesOnlyTheMinutesAndTheNames) {
  Read(kFullDorinfo);
  caller.MinutesLeft = 9;
  caller.FirstName = "JOHNNY";
  std::vector<std::string> expected = kFullDorinfo;
  expected[6] = "JOHNNY";
  // Numbers of zero or more carry a leading blank; a negative one has its sign there instead, as
  // in "-1" below.
  expected[11] = " 9";
  EXPECT_EQ(WriteBack(), expected);
}

TEST_F(DorinfoDefTest, WriteBackOfALocalCallAndWithoutLine13) {
  Read(Cut(12));
  caller.LocalMode = 1;
  caller.MinutesLeft = -1;
  const std::vector<std::string> lines = WriteBack();
  ASSERT_EQ(lines.size(), 12u);
  // A local call is written as COM0, although the file read had COM1.
  EXPECT_EQ(lines[3], "COM0");
  EXPECT_EQ(lines[10], " 30");
  EXPECT_EQ(lines[11], "-1");
  EXPECT_EQ(caller.ComPortText, "COM1");  // the record keeps the board's port
}

}  // namespace
}  // namespace trivarch::testing
