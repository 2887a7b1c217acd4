// Whole calls of the real door on a socket: the telnet socket a DOOR32.SYS names (with
// standard input on /dev/null, whatever comm type line 1 gives), "/FD" with standard
// input a socket, and "/CONNECT:" to a port the board listens on while the door's pty
// stays open. Each reaches the main menu and leaves by quitting or by the caller
// hanging up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/board.h"
#include "tests/support/case_names.h"
#include "tests/support/door_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text.h"

namespace trivarch::testing {
namespace {

using namespace std::string_literals;

const std::string kOffer = "\xff\xfb\x01\xff\xfb\x03";  // IAC WILL ECHO, IAC WILL SGA
const std::string kWontLinemode = "\xff\xfc\x22";
const std::string kDontNaws = "\xff\xfe\x1f";
// What a stock client answers the offer with; then what it asks for, and tells of its
// window, which a door that made no offer must answer as well.
const std::string kAnswerToOffer = "\xff\xfd\x01\xff\xfd\x03";
const std::string kClientRequests = "\xff\xfd\x22\xff\xfb\x1f\xff\xfa\x1f\x00\x50\x00\x18\xff\xf0"s;
// A title screen holding 0xFF, which a telnet line must double.
const std::string kTitleScreen = "\x1b[0mTrivarch \xff title\r\n";

struct SocketCase {
  const char* name;
  LineKind line;
  const char* commType;  // DOOR32.SYS line 1; null: a DOOR.SYS call
  const char* handle;    // DOOR32.SYS line 2
  bool telnet;           // the door speaks telnet on this line
  bool offer;            // and offers its options first
  const char* switchAfterConfig = nullptr;
  friend void PrintTo(const SocketCase& c, std::ostream* os) { *os << c.name; }
};

// A DOOR32.SYS socket comes from a board that has negotiated with the client already:
// the door offers nothing unless asked.
const SocketCase kCases[] = {
    {"Door32TelnetSocket", LineKind::kHandleSocket, "2", "6", true, false},
    {"Door32LocalTypeLiveSocket", LineKind::kHandleSocket, "0", "6", true, false},
    {"Door32AskedToOffer", LineKind::kHandleSocket, "2", "6", true, true, "/TELNET"},
    {"Door32Raw", LineKind::kHandleSocket, "2", "6", false, false, "/RAW"},
    {"FdOnASocket", LineKind::kFdSocket, nullptr, nullptr, true, true},
    {"ConnectToTheBoardsPort", LineKind::kConnect, "2", "-1", false, false},
};

DoorLaunch LaunchFor(const SocketCase& c) {
  DoorLaunch launch = CallOn(c.line);
  if (c.switchAfterConfig != nullptr) launch.args.emplace_back(c.switchAfterConfig);
  return launch;
}

void SetUpCall(const TempDir& dir, const SocketCase& c) {
  if (c.commType != nullptr) {
    SetUpDoor32Board(dir, c.commType, c.handle);
  } else {
    SetUpBoard(dir, "COM0:STDIO");
  }
  dir.Write("TRMg.DAT", kTitleScreen);
}

// A caller whose client negotiates as a telnet client does, and ends lines with CR NUL.
bool WalkToMenuAsTelnetClient(DoorProcess& door, bool offered) {
  const bool answered = offered ? door.Expect(kOffer) && door.Send(kAnswerToOffer) : true;
  return answered && door.Send(kClientRequests) && door.Expect("Are you Male or Female (M/F) ") &&
         door.Send("M\r\0"s) && door.Expect("Press any key to continue") && door.Send(" ") &&
         door.Expect("Trivarch Main Menu") && door.Expect(kMenuPrompt);
}

// Neither DOOR32.SYS nor anything else is written back for a DOOR32.SYS call; a
// DOOR.SYS call's file is rewritten (CR LF ends).
void ExpectWriteBack(const TempDir& dir, const SocketCase& c) {
  EXPECT_FALSE(dir.Exists("TESSEL.ERR")) << dir.Read("TESSEL.ERR");
  if (c.commType != nullptr) {
    EXPECT_EQ(dir.Read("DOOR32.SYS"), JoinLines(CallerDoor32Sys(c.commType, c.handle), "\n"));
  } else {
    EXPECT_TRUE(AllLinesEndCrLf(dir.Read("DOOR.SYS")));
  }
}

class SocketCall : public ::testing::TestWithParam<SocketCase> {};

TEST_P(SocketCall, PlaysToQuitWithTelnetHandledOnATelnetLine) {
  const SocketCase& c = GetParam();
  TempDir dir;
  SetUpCall(dir, c);
  DoorProcess door;
  ASSERT_TRUE(door.Start(dir, LaunchFor(c))) << door.Report();

  if (c.telnet) {
    ASSERT_TRUE(WalkToMenuAsTelnetClient(door, c.offer)) << door.Report();
    if (c.offer) {
      EXPECT_EQ(door.Received().substr(0, kOffer.size()), kOffer) << "the offer comes first";
    } else {
      EXPECT_NE(door.Received()[0], '\xff') << "no offer before the first screen";
    }
    EXPECT_TRUE(Contains(door.Received(), "Trivarch \xff\xff title")) << door.Report();
  } else {
    ASSERT_TRUE(WalkToMenu(door)) << door.Report();
    EXPECT_FALSE(Contains(door.Received(), "\xff\xfb")) << door.Report();
    EXPECT_TRUE(Contains(door.Received(), "Trivarch \xff title")) << door.Report();
  }
  if (c.line == LineKind::kConnect) {
    EXPECT_TRUE(door.PtyHeldOpen()) << "the door let go of its pty";
  }
  ASSERT_TRUE(door.Send("Q\r")) << door.Report();
  ASSERT_TRUE(door.Expect("Thank you for using ")) << door.Report();
  EXPECT_EQ(door.WaitExit(), 0) << door.Report();

  if (c.telnet) {
    // The offer once (or never), the answers to it taken silently, each refusal sent once.
    EXPECT_EQ(Occurrences(door.Received(), kOffer), c.offer ? 1 : 0);
    EXPECT_EQ(Occurrences(door.Received(), kWontLinemode), 1);
    EXPECT_EQ(Occurrences(door.Received(), kDontNaws), 1);
  }
  EXPECT_TRUE(Contains(dir.Read("trva.log"), "User: JANE TESTER into door on "));
  ExpectWriteBack(dir, c);
}

// A caller who closes the connection at the menu is a lost carrier: no goodbye, the
// write-back, a normal exit.
TEST_P(SocketCall, PeerCloseAtTheMenuIsAHangUp) {
  const SocketCase& c = GetParam();
  TempDir dir;
  SetUpCall(dir, c);
  DoorProcess door;
  ASSERT_TRUE(door.Start(dir, LaunchFor(c))) << door.Report();
  ASSERT_TRUE(WalkToMenu(door)) << door.Report();

  door.HangUp();
  EXPECT_EQ(door.WaitExit(), 0) << door.Report();
  EXPECT_FALSE(Contains(door.Received(), "Thank you for using")) << door.Report();
  ExpectWriteBack(dir, c);
}

INSTANTIATE_TEST_SUITE_P(EveryWay, SocketCall, ::testing::ValuesIn(kCases), CaseName());

// A telnet DOOR32.SYS that names no open socket, with nothing on the command line to
// reach the caller on, cannot be played: the error trap says so in the error log.
TEST(SocketCall, Door32WithoutASocketIsADeviceError) {
  TempDir dir;
  SetUpDoor32Board(dir, "2", "-1");
  DoorProcess door;
  ASSERT_TRUE(door.Start(dir, CallOn(LineKind::kComPty))) << door.Report();
  EXPECT_EQ(door.WaitExit(), 1) << door.Report();
  EXPECT_TRUE(Contains(dir.Read("TESSEL.ERR"), "ERROR #  68  in Line 32 "))
      << dir.Read("TESSEL.ERR");
}

}  // namespace
}  // namespace trivarch::testing
