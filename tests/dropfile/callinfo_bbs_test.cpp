/*
 * Checks how callinfo.bbs lines become caller fields and how the record is written back as lines.
 * The fixture is given the reader, the writer and a full sample file; tests read that sample, or a
 * copy with one line replaced or the end cut off, and then look at the record. Write-back tests
 * change the record after the read, because the lines are built from both what was read and what
 * the door changed since.
 */
#include "dropfile/callinfo_bbs.h"

#include <gtest/gtest.h>

#include "tests/dropfile/line_format_fixture.h"

namespace trivarch::testing {
namespace {

const std::vector<std::string> kFullCallinfo = FullCallinfoBbs();

class CallinfoBbsTest : public LineFormatTest {
 protected:
  CallinfoBbsTest()
      : LineFormatTest("callinfo.bbs", ReadCallinfoBbs, WriteCallinfoBbs, kFullCallinfo) {}
};

// Speed and local flag are joined so that one expected text checks both: a speed code may change
// either.
std::string Speed(const CallerRecord& c) { return c.BaudRate + " " + Number(c.LocalMode); }
std::string Port(const CallerRecord& c) {
  return Number(c.ComPort) + " " + c.BaudRate + " " + Number(c.LocalMode);
}

TEST_F(CallinfoBbsTest, ReadsEveryKindOfLine) {
  Read(kFullCallinfo);
  EXPECT_EQ(caller.UserName, "John Smith");
  EXPECT_EQ(caller.BaudRate, "9600");
  EXPECT_EQ(caller.SecurityLevel, 100);
  EXPECT_EQ(caller.MinutesLeftAtEntry, 60);
  EXPECT_EQ(caller.ColourAllowed, -1);
  EXPECT_EQ(caller.UserRecordNumber, 17);
  EXPECT_EQ(caller.IsSysopUser, 0);
  EXPECT_EQ(caller.MinutesUsed, 15);
  EXPECT_EQ(caller.LogonTime, "09:15");
  EXPECT_EQ(caller.LogonMinute, 555);
  EXPECT_EQ(caller.LastDateOn, "12-31-94");
  EXPECT_EQ(caller.TimesOn, 42);
  EXPECT_EQ(caller.ComPort, 2);
  EXPECT_EQ(caller.LocalMode, 0);
  EXPECT_EQ(caller.PortSpeed, "38400");
  EXPECT_EQ(caller.ErrorCorrected, -1);
  EXPECT_EQ(caller.NodeNumber, 3);
  EXPECT_EQ(caller.LocalDisplay, -1);
}

TEST_F(CallinfoBbsTest, LinesWithTheirOwnConversions) {
  // Each row gives a line number counted from 1, its new text, the view of the record to compare
  // and the text expected. "7" is no speed code, so it stays the speed "7"; COM16 is out of range
  // and reads as port 0, which makes the call local.
  const LineCase cases[] = {
      // Speed codes; any other text is the speed itself.
      {2, "1", Speed, "300 0"},
      {2, "0", Speed, "2400 0"},
      {2, "4", Speed, "19200 0"},
      {2, "5", Speed, "LOCAL 1"},
      {2, "7", Speed, "7 0"},
      // Line 28 makes the call local whatever the port.
      {28, "local", Port, "2 LOCAL 1"},
      {29, "COM0", Port, "0 LOCAL 1"},
      {29, "COM16", Port, "0 LOCAL 1"},
      {6, "color", [](const CallerRecord& c) { return Number(c.ColourAllowed); }, "0"},
      {8, "1", [](const CallerRecord& c) { return Number(c.IsSysopUser); }, "1"},
      {11, "09:05:33",
       [](const CallerRecord& c) { return c.LogonTime + " " + Number(c.LogonMinute); },
       "09:05 545"},
      // A first call has no date, and keeps its text.
      {18, "Never.", [](const CallerRecord& c) { return c.LastDateOn; }, "Never."},
      {33, "V42BIS", [](const CallerRecord& c) { return Number(c.ErrorCorrected); }, "0"},
      {35, "0", [](const CallerRecord& c) { return Number(c.NodeNumber); }, "1"},
  };
  ExpectCases(cases);
}

TEST_F(CallinfoBbsTest, HandedOverLineIsRemoteWhateverThePortAndLine28Say) {
  // The reader consults this flag, so it has to be set before Read.
  context.lineHandedOver = true;
  for (const auto& lines : {With(29, "COM0"), With(28, "LOCAL")}) {
    Read(lines);
    EXPECT_EQ(Port(caller), lines[28] == "COM0" ? "0 9600 0" : "2 9600 0");
    // Code 3 is 9600; a call taken for local would have given 5.
    EXPECT_EQ(WriteBack().at(1), "3");
  }
}

TEST_F(CallinfoBbsTest, ShortLayoutIsNodeOneAndWrittenBackLong) {
  Read(Cut(30));
  EXPECT_EQ(caller.NodeNumber, 1);
  EXPECT_EQ(caller.PortSpeed, "");
  EXPECT_EQ(caller.ErrorCorrected, 0);

  caller.MinutesLeft = 60;
  const std::vector<std::string> lines = WriteBack();
  ASSERT_EQ(lines.size(), 36u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 30), Cut(30));
  for (int line : {31, 32, 33, 34, 36}) EXPECT_EQ(lines[line - 1], "") << "line " << line;
  EXPECT_EQ(lines[34], "1");
}

TEST_F(CallinfoBbsTest, RoundTripChangesOnlyTheMinutesAndTheName) {
  Read(kFullCallinfo);
  caller.MinutesLeft = 50;
  caller.MinutesUsed = 25;
  caller.UserName = "JOHN SMITH";
  std::vector<std::string> expected = kFullCallinfo;
  expected[0] = "JOHN SMITH";
  expected[4] = "50";
  expected[8] = "25";
  EXPECT_EQ(WriteBack(), expected);
}

TEST_F(CallinfoBbsTest, SpeedIsWrittenBackAsItsCode) {
  const std::pair<const char*, const char*> cases[] = {
      {"2400", "0"}, {"300", "1"}, {"19200", "4"}, {"LOCAL", "5"}, {"14400", "14400"}};
  // One read serves all the cases, since only BaudRate changes between writes. LocalMode stays 0
  // throughout, so code 5 for "LOCAL" comes from the speed text alone; 14400 has no code and is
  // written as it is.
  Read(kFullCallinfo);
  for (auto [speed, code] : cases) {
    caller.BaudRate = speed;
    EXPECT_EQ(WriteBack().at(1), code) << speed;
  }
}

}  // namespace
}  // namespace trivarch::testing
