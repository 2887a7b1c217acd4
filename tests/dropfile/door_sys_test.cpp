/*
 * Checks reading and writing back of a 52-line caller file. The fixture writes the lines to a
 * temporary directory, reads them into a fresh record through a shared context, and lets tests
 * alter that record before it is written. Reading accepts LF ends, surrounding blanks and short
 * files, while writing produces CRLF ends and stops early where the directory lines are empty.
 * Further tests cover the port that decides whether a call is local, and a directory that the door
 * may not write to.
 */
#include "dropfile/door_sys.h"

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/text.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text.h"
#include "tests/support/unprivileged.h"

namespace trivarch {
namespace {

using testing::JoinLines;
using testing::TempDir;

// A complete DOOR.SYS as a board writes it, one entry per line.
const std::vector<std::string> kFullDoorSys = {
    "COM2:",
    "19200",
    "8",
    "3",
    "38400",
    "Y",
    "N",
    "Y",
    "N",
    "ALICE SMITH",
    "SPRINGFIELD, IL",
    "217-555-0101",
    "217-555-0102",
    "SECRET",
    "110",
    "42",
    "12-31-94",
    "3600",
    "60",
    "GR",
    "23",
    "N",
    "1,2,3",
    "2",
    "12-31-99",
    "17",
    "Z",
    "5",
    "9",
    "120",
    "1024",
    "01-15-70",
    "C:\\BBS\\",
    "C:\\BBS\\GEN\\",
    "BOB SYSOP",
    "Wonderland",
    "02:30",
    "Y",
    "Y",
    "Y",
    "7",
    "0",
    "01-10-95",
    "09:15",
    "21:40",
    "50",
    "2",
    "300",
    "800",
    "Likes trivia",
    "4",
    "11",
};

class DoorSysTest : public ::testing::Test {
 protected:
  // Reads `lines` (LF-ended, as Linux boards write them) into a fresh record.
  void Read(const std::vector<std::string>& lines) {
    // The file is created in lower case, while the context names it in upper case after a
    // backslash, so each successful read also depends on the path being resolved to the real file.
    dir.Write("door.sys", JoinLines(lines, "\n"));
    // Clears what an earlier read or a test left behind. The context refers to this same record,
    // so it sees the reset and the reader's results land here.
    caller = CallerRecord{};
    ReadDoorSys(context);
  }
  std::vector<std::string> With(int line, const std::string& value) const {
    std::vector<std::string> lines = kFullDoorSys;
    // Line numbers count from 1, as in the format, and vector indexes from 0.
    lines[line - 1] = value;
    return lines;
  }

  // The directory and the record are declared before the context because its initialiser uses
  // both, and members are built in order of declaration.
  TempDir dir;
  CallerRecord caller;
  // Configured in upper case, as a DOS board's setup would have it.
  DropFileContext context{
      caller, dir.path() + "\\DOOR.SYS", LocalTime{1995, 1, 15, 10, 42, 7}, 0, {}};
};

TEST_F(DoorSysTest, ReadsEveryKindOfLine) {
  Read(kFullDoorSys);
  EXPECT_EQ(caller.ComPortText, "COM2:");
  EXPECT_EQ(caller.ComPort, 2);
  EXPECT_EQ(caller.BaudRate, "19200");
  EXPECT_EQ(caller.SpeedLine, "19200");
  EXPECT_EQ(caller.LocalMode, 0);
  EXPECT_EQ(caller.Parity, 8);
  EXPECT_EQ(caller.NodeNumber, 3);
  EXPECT_EQ(caller.PortSpeed, "38400");
  EXPECT_EQ(caller.LocalDisplay, -1);
  EXPECT_EQ(caller.PrinterOn, 0);
  EXPECT_EQ(caller.UserName, "ALICE SMITH");
  EXPECT_EQ(caller.City, "SPRINGFIELD, IL");
  EXPECT_EQ(caller.SecurityLevel, 110);
  EXPECT_EQ(caller.TimesOn, 42);
  EXPECT_EQ(caller.LastDateOn, "12-31-94");
  EXPECT_EQ(caller.MinutesLeftAtEntry, 60);
  EXPECT_EQ(caller.GraphicsText, "GR");
  EXPECT_EQ(caller.ColourAllowed, -1);
  EXPECT_EQ(caller.PageLength, 23);
  EXPECT_EQ(caller.UserRecordNumber, 17);
  EXPECT_EQ(caller.IsSysopUser, 0);
  EXPECT_EQ(caller.DownloadKLimit, 1024);
  EXPECT_EQ(caller.GenDirectory, "C:\\BBS\\GEN\\");
  EXPECT_EQ(caller.DoorSysSysop, "BOB SYSOP");
  EXPECT_EQ(caller.ErrorCorrected, 1);
  EXPECT_EQ(caller.RecordLocks, 1);
  EXPECT_EQ(caller.DefaultColour, 7);
  EXPECT_EQ(caller.LogonTime, "09:15");
  EXPECT_EQ(caller.LogonMinute, 9 * 60 + 15);
  EXPECT_EQ(caller.Comment, "Likes trivia");
  EXPECT_EQ(caller.MessagesLeft, 11);
}

struct PortCase {
  const char* portLine;
  const char* expectedPortText;
  int expectedPort;
  const char* expectedSpeed;  // BaudRate and SpeedLine alike
  int expectedLocalMode;
};

// Ports 1 to 15 are usable, so COM15 keeps its speed while COM0 and COM16 become port 0 and a
// local call. The port text stays as read, except that LOCAL in either case is stored as COM0:
// with its colon.
TEST_F(DoorSysTest, UnusablePortMakesTheCallLocal) {
  const PortCase cases[] = {
      {"LOCAL", "COM0:", 0, "LOCAL", 1}, {"local", "COM0:", 0, "LOCAL", 1},
      {"COM16", "COM16", 0, "LOCAL", 1}, {"COM15", "COM15", 15, "19200", 0},
      {"COM0", "COM0", 0, "LOCAL", 1},   {"COM1:", "COM1:", 1, "19200", 0},
  };
  for (const PortCase& test : cases) {
    SCOPED_TRACE(test.portLine);
    Read(With(1, test.portLine));
    EXPECT_EQ(caller.ComPortText, test.expectedPortText);
    EXPECT_EQ(caller.ComPort, test.expectedPort);
    EXPECT_EQ(caller.BaudRate, test.expectedSpeed);
    EXPECT_EQ(caller.SpeedLine, test.expectedSpeed);
    EXPECT_EQ(caller.LocalMode, test.expectedLocalMode);
  }
}

// With the line given from outside, the port no longer decides whether the call is local. The
// digit in COM0:SOCKET5 must not be taken for port 5 either.
TEST_F(DoorSysTest, HandedOverLineKeepsTheSpeedWhateverThePort) {
  context.lineHandedOver = true;
  for (const char* port : {"COM0:STDIO", "COM0:SOCKET5", "COM0", "LOCAL"}) {
    SCOPED_TRACE(port);
    Read(With(1, port));
    EXPECT_EQ(caller.ComPort, 0);
    EXPECT_EQ(caller.SpeedLine, "19200");
    EXPECT_EQ(caller.BaudRate, "19200");
    EXPECT_EQ(caller.LocalMode, 0);
  }
}

// One line of the full file changed, and what that line must give.
struct LineCase {
  int line;
  const char* text;
  // A plain function pointer, so a case names one of the helpers below. They join related values
  // into one string, which lets a single comparison check them together.
  std::string (*got)(const CallerRecord& caller);
  const char* expected;
};

std::string Number(long long value) { return std::to_string(value); }
std::string LocalDisplay(const CallerRecord& caller) { return Number(caller.LocalDisplay); }
std::string ErrorCorrected(const CallerRecord& caller) { return Number(caller.ErrorCorrected); }
std::string Graphics(const CallerRecord& caller) {
  return caller.GraphicsText + " " + Number(caller.ColourAllowed);
}
std::string LastDateOn(const CallerRecord& caller) { return caller.LastDateOn; }
std::string Sysop(const CallerRecord& caller) { return Number(caller.IsSysopUser); }
std::string RecordLocks(const CallerRecord& caller) {
  return caller.NetworkText + " " + Number(caller.RecordLocks);
}
std::string Logon(const CallerRecord& caller) {
  return caller.LogonTime + " " + Number(caller.LogonMinute);
}

// A lower-case y on a flag line counts as no, whereas the graphics text is turned to upper case
// before it is judged, so gr still gives colour. The empty log-on time takes 10:42 from the
// context, which is 10 * 60 + 42 = 642.
TEST_F(DoorSysTest, LinesWithTheirOwnConversions) {
  const LineCase cases[] = {
      // Flags and graphics compare the exact upper-case text.
      {6, "y", LocalDisplay, "0"},
      {38, "y", ErrorCorrected, "0"},
      {20, "gr", Graphics, "GR -1"},
      {20, "RIP", Graphics, "RIP -1"},
      {20, "NG", Graphics, "NG 0"},
      {20, "7e", Graphics, "7E 0"},
      // The date of the last call takes two characters of each part.
      {17, "12/31/1993", LastDateOn, "12-31-93"},
      {17, "01.02.95", LastDateOn, "01-02-95"},
      // What is no date stays as the board wrote it.
      {17, "Never.", LastDateOn, "Never."},
      {17, "1/2/95", LastDateOn, "1/2/95"},
      {26, "1", Sysop, "1"},
      {40, "N", RecordLocks, "N 0"},
      // An empty log-on time is the current time.
      {44, "", Logon, "10:42 642"},
  };
  for (const LineCase& test : cases) {
    SCOPED_TRACE(::testing::Message() << "line " << test.line << " \"" << test.text << "\"");
    // Each case starts again from the full file, so no change carries over to the next.
    Read(With(test.line, test.text));
    EXPECT_EQ(test.got(caller), test.expected);
  }
}

TEST_F(DoorSysTest, BlanksAroundLinesAreIgnored) {
  std::vector<std::string> lines = kFullDoorSys;
  // Puts blanks on both sides and a tab at the end, so flags, numbers and names are each checked
  // for trimming.
  for (std::string& line : lines) line = "  " + line + " \t ";
  Read(lines);
  EXPECT_EQ(caller.ComPort, 2);
  EXPECT_EQ(caller.LocalDisplay, -1);
  EXPECT_EQ(caller.UserName, "ALICE SMITH");
  EXPECT_EQ(caller.MinutesLeftAtEntry, 60);
  EXPECT_EQ(caller.LogonMinute, 555);
}

TEST_F(DoorSysTest, ShortFileLeavesTheRestEmpty) {
  std::vector<std::string> lines(kFullDoorSys.begin(), kFullDoorSys.begin() + 31);
  Read(lines);
  EXPECT_EQ(caller.DownloadKLimit, 1024);
  EXPECT_EQ(caller.BirthDate, "");
  EXPECT_EQ(caller.MessagesLeft, 0);
  EXPECT_EQ(caller.RecordLocks, 0);
  EXPECT_EQ(caller.LogonTime, "10:42");
}

TEST_F(DoorSysTest, MissingFileIsErrorFiftyThreeAtPlaceThirty) {
  try {
    // No file has been written to the directory yet, so opening it must fail. The place, 30, is
    // the one the format table lists for this file.
    ReadDoorSys(context);
    FAIL() << "no error";
  } catch (const BasicError& error) {
    EXPECT_EQ(error.code, error_code::kFileNotFound);
    EXPECT_EQ(error.place, 30);
  }
}

TEST_F(DoorSysTest, WriteBackReproducesTheFileWithTheTimeLeftAndCrLf) {
  Read(kFullDoorSys);
  // Reading fills only the entry value, so the remaining minutes must be set before the write.
  caller.MinutesLeft = 50;  // came in with 60, spent 10 minutes in the door
  WriteDoorSys(context);

  std::vector<std::string> expected = kFullDoorSys;
  expected[18] = "50";
  EXPECT_EQ(dir.Read("door.sys"), JoinLines(expected, "\r\n"));
}

// A caller's first call: the board writes "Never." for the last call and the last
// scan, and gets it back as it was.
TEST_F(DoorSysTest, WriteBackKeepsADateLineThatIsNoDate) {
  std::vector<std::string> lines = kFullDoorSys;
  lines[16] = "Never.";
  lines[42] = "Never.";
  Read(lines);
  caller.MinutesLeft = 60;
  WriteDoorSys(context);
  EXPECT_EQ(dir.Read("door.sys"), JoinLines(lines, "\r\n"));
}

// Some boards let the door write its DOOR.SYS but not the directory it lies in.
TEST_F(DoorSysTest, WriteBackWhereTheDirectoryIsClosedRewritesTheFileInPlace) {
  Read(kFullDoorSys);
  caller.MinutesLeft = 50;
  testing::OpenToEveryone(dir / "door.sys", 0666);
  // Mode 0555 forbids creating or renaming files in the directory, so replacing the file through a
  // temporary one cannot work; the file's own mode 0666 still allows it to be overwritten.
  testing::OpenToEveryone(dir.path(), 0555);
  // Root is not held back by these modes, so the write has to run without privileges for the test
  // to mean anything. An empty result stands for success.
  EXPECT_EQ(testing::RunWithoutPrivileges([&] { WriteDoorSys(context); }), "");

  std::vector<std::string> expected = kFullDoorSys;
  expected[18] = "50";
  EXPECT_EQ(dir.Read("door.sys"), JoinLines(expected, "\r\n"));
}

TEST_F(DoorSysTest, WriteBackStopsWhereTheDirectoriesAreMissing) {
  Read(std::vector<std::string>(kFullDoorSys.begin(), kFullDoorSys.begin() + 31));
  WriteDoorSys(context);
  std::vector<std::string> expected(kFullDoorSys.begin(), kFullDoorSys.begin() + 31);
  expected[18] = "0";
  expected.push_back("");
  EXPECT_EQ(dir.Read("door.sys"), JoinLines(expected, "\r\n"));

  Read(With(34, ""));
  caller.MinutesLeft = 60;
  WriteDoorSys(context);
  expected.assign(kFullDoorSys.begin(), kFullDoorSys.begin() + 33);
  EXPECT_EQ(dir.Read("door.sys"), JoinLines(expected, "\r\n"));
}

TEST_F(DoorSysTest, WriteBackOfTheRecordsOwnValues) {
  Read(kFullDoorSys);
  caller.ConferenceArea = "  4";
  caller.LocalDisplay = 0;
  caller.ErrorCorrected = -1;  // only 1 counts as an error-correcting connection
  caller.SecurityLevel = 300;
  WriteDoorSys(context);

  std::string written = dir.Read("door.sys");
  std::vector<std::string> lines;
  // Collects only text that ends in CRLF. A missing final line end or a bare LF would make the
  // count below fall short of 52.
  for (std::size_t start = 0, end; (end = written.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    lines.push_back(written.substr(start, end - start));
  }
  // Stops the test on a wrong count, since the indexes below would otherwise run past the end.
  ASSERT_EQ(lines.size(), 52u);
  EXPECT_EQ(lines[5], "N");
  EXPECT_EQ(lines[14], "300");
  EXPECT_EQ(lines[23], "4");
  EXPECT_EQ(lines[37], "N");
}

}  // namespace
}  // namespace trivarch
