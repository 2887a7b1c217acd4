/*
 * Writes small door32.sys files, reads them into caller records and checks the result, above all
 * which calls count as local and which descriptor carries the caller. Door32Lines supplies eleven
 * valid lines, tests replace the ones they are about, and ReadFile runs the reader followed by
 * NormaliseCaller. The reader looks at the descriptor itself, not just its number, so a socket
 * named in a file has to be open while the file is read.
 */
#include "dropfile/door32_sys.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "dropfile/caller_defaults.h"
#include "support/temp_dir.h"

namespace trivarch {
namespace {

using testing::TempDir;

// A connected socket pair standing in for the caller's telnet socket.
class CallerSocket {
 public:
  // Both ends stay open for the object's lifetime, so the handle remains a live, connected socket
  // until the test ends.
  CallerSocket() { ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds_); }
  ~CallerSocket() {
    ::close(fds_[0]);
    ::close(fds_[1]);
  }
  std::string Handle() const { return std::to_string(fds_[0]); }

 private:
  int fds_[2] = {-1, -1};
};

std::vector<std::string> Door32Lines(const std::string& type, const std::string& handle) {
  return {type, handle, "38400", "Test BBS", "7", "Jane Tester", "JT", "30", "45", "1", "3"};
}

// Every line gets the terminator, the last one included. The temporary directory lives only as
// long as this call, so the returned record is all that a test can examine afterwards.
CallerRecord ReadFile(const std::vector<std::string>& lines, const std::string& end = "\n",
                      bool lineHandedOver = false) {
  TempDir dir;
  std::string text;
  for (const auto& line : lines) text += line + end;
  CallerRecord caller;
  DropFileContext context{
      caller,        dir.Write("door32.sys", text), LocalTime{2024, 12, 31, 10, 15, 0}, 0, "",
      lineHandedOver};
  ReadDoor32Sys(context);
  // The reader leaves the derived fields to this step; the first name "Jane", for one, is taken
  // from the user name here.
  NormaliseCaller(caller);
  return caller;
}

TEST(Door32Sys, ReadsEveryLineOfATelnetCall) {
  CallerSocket socket;
  const CallerRecord c = ReadFile(Door32Lines("2", socket.Handle()));
  EXPECT_EQ(c.CommType, 2);
  EXPECT_EQ(std::to_string(c.CommHandle), socket.Handle());
  EXPECT_EQ(std::to_string(Door32LineHandle(c)), socket.Handle());
  EXPECT_EQ(c.BaudRate, "38400");
  EXPECT_EQ(c.LocalMode, 0);
  EXPECT_EQ(c.BbsName, "Test BBS");
  EXPECT_EQ(c.UserRecordNumber, 7);
  EXPECT_EQ(c.IsSysopUser, 0);
  EXPECT_EQ(c.UserName, "Jane Tester");
  EXPECT_EQ(c.FirstName, "Jane");
  EXPECT_EQ(c.Alias, "JT");
  EXPECT_EQ(c.SecurityLevel, 30);
  EXPECT_EQ(c.MinutesLeftAtEntry, 45);
  EXPECT_EQ(c.AnsiInUse, -1);
  EXPECT_EQ(c.ColourAllowed, -1);
  EXPECT_EQ(c.NodeNumber, 3);
  // The file has no logon time, so it comes from the context's clock: 10:15 is minute 10 * 60 + 15
  // = 615.
  EXPECT_EQ(c.LogonTime, "10:15");
  EXPECT_EQ(c.LogonMinute, 615);
}

// Which calls are local: only the board's "local" with nothing to reach the caller on,
// and never when the command line gives the line.
TEST(Door32Sys, LocalOnlyWhenNoLineIsHandedOver) {
  CallerSocket socket;
  // An open descriptor that is no socket: it shows that being open is not enough to make a caller
  // reachable.
  const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  struct Case {
    const char* name;
    std::string type, handle;
    bool lineHandedOver;
    bool local;
    bool lineOnHandle;
  };
  // A live socket overrides the board's "local", as does a line from the command line. Type 2
  // stays remote even when its handle is unusable, so a broken telnet call is not mistaken for the
  // sysop at the keyboard; it merely has no line on the handle.
  for (const Case& c : {
           Case{"local, no handle", "0", "-1", false, true, false},
           Case{"local, live socket", "0", socket.Handle(), false, false, true},
           Case{"local, /dev/null", "0", std::to_string(devNull), false, true, false},
           Case{"local, no handle, line on the command line", "0", "-1", true, false, false},
           Case{"telnet, no handle", "2", "-1", false, false, false},
           Case{"telnet, closed descriptor", "2", "999", false, false, false},
           Case{"telnet, missing handle", "2", "", false, false, false},
       }) {
    const CallerRecord caller = ReadFile(Door32Lines(c.type, c.handle), "\n", c.lineHandedOver);
    EXPECT_EQ(caller.LocalMode, c.local ? 1 : 0) << c.name;
    EXPECT_EQ(caller.BaudRate, c.local ? "LOCAL" : "38400") << c.name;
    // A negative result means that the file gives no usable line.
    EXPECT_EQ(Door32LineHandle(caller) >= 0, c.lineOnHandle) << c.name;
  }
  ::close(devNull);
}

// Line 9 is seconds above a day's minutes, and always when line 4 names WWIV.
TEST(Door32Sys, TimeLeftInMinutesOrSeconds) {
  struct Case {
    const char* bbs;
    const char* line9;
    int minutes;
  };
  for (const Case& c : std::vector<Case>{{"Test BBS", "45", 45},
                                         {"Test BBS", "1440", 1440},
                                         {"Test BBS", "1441", 24},
                                         {"Test BBS", "5400", 90},
                                         {"Test BBS", "5459", 90},
                                         {"Test BBS", "", 0},
                                         {"WWIV", "540", 9},
                                         {"wwiv 5.9", "59", 0},
                                         {"WWIV", "86400", 1440}}) {
    std::vector<std::string> lines = Door32Lines("0", "-1");
    lines[3] = c.bbs;
    lines[8] = c.line9;
    EXPECT_EQ(ReadFile(lines).MinutesLeftAtEntry, c.minutes)
        << "line 4 \"" << c.bbs << "\", line 9 \"" << c.line9 << "\"";
  }
}

TEST(Door32Sys, AsciiEmulationHasNoAnsiAndNoColour) {
  // Emulation 4 counts as ANSI just like 1; of these values only 0 turns both flags off.
  for (const auto& [line, ansi] :
       std::vector<std::pair<std::string, bool>>{{"0", false}, {"1", true}, {"4", true}}) {
    std::vector<std::string> lines = Door32Lines("0", "-1");
    lines[9] = line;
    const CallerRecord c = ReadFile(lines);
    EXPECT_EQ(c.AnsiInUse, ansi ? -1 : 0) << "emulation " << line;
    EXPECT_EQ(c.ColourAllowed, ansi ? -1 : 0) << "emulation " << line;
  }
}

TEST(Door32Sys, CrLfEndsReadLikeLf) {
  CallerSocket socket;
  const CallerRecord lf = ReadFile(Door32Lines("2", socket.Handle()), "\n");
  // A carriage return left on the line would show up in the name and in the speed text.
  const CallerRecord crlf = ReadFile(Door32Lines("2", socket.Handle()), "\r\n");
  EXPECT_EQ(crlf.UserName, lf.UserName);
  EXPECT_EQ(crlf.BaudRate, "38400");
  EXPECT_EQ(crlf.CommHandle, lf.CommHandle);
  EXPECT_EQ(crlf.NodeNumber, 3);
}

// A short file: the lines it lacks are empty, and a missing line 2 names no descriptor
// (not descriptor 0, the door's standard input).
TEST(Door32Sys, MissingLinesAreEmpty) {
  // The only line is the type, 0 for local. With no descriptor named, nothing contradicts it and
  // LocalMode becomes 1.
  const CallerRecord c = ReadFile({"0"});
  EXPECT_EQ(c.CommHandle, -1);
  EXPECT_EQ(c.LocalMode, 1);
  EXPECT_EQ(c.UserName, "");
  EXPECT_EQ(c.MinutesLeftAtEntry, 0);
  EXPECT_EQ(c.NodeNumber, 0);
}

// The format is registered for reading with a null writer, so callers that write drop files back
// must test the pointer before using it.
TEST(Door32Sys, NeverWrittenBack) {
  const DropFileFormat* format = FormatForType(DropFileType::kDoor32Sys);
  ASSERT_NE(format, nullptr);
  EXPECT_NE(format->read, nullptr);
  EXPECT_EQ(format->write, nullptr);
}

}  // namespace
}  // namespace trivarch
