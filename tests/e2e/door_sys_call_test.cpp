// Whole calls of the real door with a DOOR.SYS drop file: a caller on a pty as COM1, on
// "/FD" pipes and on a cooked "/FD" pty reaches the main menu and leaves by quitting or
// by hanging up; each way out must hand the board back a faithfully rewritten DOOR.SYS.
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "tests/support/board.h"
#include "tests/support/case_names.h"
#include "tests/support/config.h"
#include "tests/support/door_process.h"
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

// The clock minutes a run spans: the door charges the caller one minute for every
// minute boundary its run crosses, so the expected minutes left follow from these.
class MinuteSpan {
 public:
  MinuteSpan() : first_(MinuteOfDayNow()) {}
  void End() { last_ = MinuteOfDayNow(); }
  int Crossed() const { return (last_ - first_ + 1440) % 1440; }

 private:
  int first_;
  int last_ = first_;
};

// The written-back DOOR.SYS against the one the board wrote: CR LF ends, 52 lines, and
// only the name (upper-cased) and the minutes left may differ.
void ExpectFaithfulWriteBack(const TempDir& dir, const MinuteSpan& span,
                             const std::string& port = "COM1:") {
  ASSERT_TRUE(dir.Exists("DOOR.SYS"));
  const std::string written = dir.Read("DOOR.SYS");
  EXPECT_TRUE(AllLinesEndCrLf(written)) << Printable(written);
  const auto lines = SplitLines(written, "\r\n");
  const auto original = CallerDoorSys(port);
  ASSERT_EQ(lines.size(), original.size()) << Printable(written);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int number = static_cast<int>(i) + 1;
    if (number == 10) {
      EXPECT_EQ(lines[i], "JANE TESTER");
    } else if (number == 19) {
      const int entered = std::stoi(original[i]);
      EXPECT_LE(std::stoi(lines[i]), entered) << "minutes left";
      EXPECT_GE(std::stoi(lines[i]), entered - span.Crossed()) << "minutes left";
    } else {
      EXPECT_EQ(lines[i], original[i]) << "DOOR.SYS line " << number;
    }
  }
}

TEST(DoorSysCall, ComPortCallShowsTheMenuQuitsAndWritesDoorSysBack) {
  TempDir dir;
  SetUpBoard(dir);
  MinuteSpan span;
  DoorProcess door;
  ASSERT_TRUE(door.Start(dir, CallOn(LineKind::kComPty))) << door.Report();

  ASSERT_TRUE(WalkToMenu(door)) << door.Report();
  ASSERT_TRUE(door.Send("Q\r")) << door.Report();
  ASSERT_TRUE(door.Expect("Thank you for using ")) << door.Report();
  EXPECT_EQ(door.WaitExit(), 0) << door.Report();
  span.End();

  EXPECT_GE(door.CursorRequestsAnswered(), 1);
  const std::string& seen = door.Received();
  for (const char* text :
       {"Trivarch Main Menu", "Play the Game", "View the Ranking Pyramid", "Quit",
        "View the Help File", kMenuPrompt, "Please wait while ", kBbsName, " reloads."}) {
    EXPECT_TRUE(Contains(seen, text)) << "missing \"" << text << "\"\n" << door.Report();
  }
  EXPECT_TRUE(dir.Exists("PLAYERS.DAT"));
  EXPECT_TRUE(Contains(dir.Read("trva.log"), "User: JANE TESTER into door on "));
  ExpectFaithfulWriteBack(dir, span);
}

enum class HangUpKind { kCloseMaster, kCloseStdin, kSighup, kSigterm };

struct HangUpCase {
  const char* name;
  LineKind line;
  HangUpKind kind;
  friend void PrintTo(const HangUpCase& c, std::ostream* os) { *os << c.name; }
};

class HangUpAtMenu : public ::testing::TestWithParam<HangUpCase> {};

// A lost caller is a lost carrier: no goodbye, but the drop file written back and a
// normal exit, so the board carries on with the caller's time.
TEST_P(HangUpAtMenu, WritesDoorSysBackAndExitsNormally) {
  const HangUpCase& c = GetParam();
  TempDir dir;
  SetUpBoard(dir);
  MinuteSpan span;
  DoorProcess door;
  ASSERT_TRUE(door.Start(dir, CallOn(c.line))) << door.Report();
  ASSERT_TRUE(WalkToMenu(door)) << door.Report();

  switch (c.kind) {
    case HangUpKind::kCloseMaster:
    case HangUpKind::kCloseStdin:
      door.HangUp();
      break;
    case HangUpKind::kSighup:
      door.Signal(SIGHUP);
      break;
    case HangUpKind::kSigterm:
      door.Signal(SIGTERM);
      break;
  }
  EXPECT_EQ(door.WaitExit(), 0) << door.Report();
  span.End();

  EXPECT_FALSE(Contains(door.Received(), "Thank you for using")) << door.Report();
  ExpectFaithfulWriteBack(dir, span);
}

INSTANTIATE_TEST_SUITE_P(
    EveryWay, HangUpAtMenu,
    ::testing::Values(HangUpCase{"PtyMasterClosed", LineKind::kComPty, HangUpKind::kCloseMaster},
                      HangUpCase{"FdStdinClosed", LineKind::kFdPipes, HangUpKind::kCloseStdin},
                      HangUpCase{"Sighup", LineKind::kComPty, HangUpKind::kSighup},
                      HangUpCase{"Sigterm", LineKind::kComPty, HangUpKind::kSigterm}),
    CaseName());

// Linux boards write an unusable port for a caller they relay themselves; with "/FD"
// that is still a remote call: probed for ANSI and served over standard output.
TEST(DoorSysCall, StdioPortWithFdPlaysAsARemoteCall) {
  TempDir dir;
  SetUpBoard(dir, "COM0:STDIO");
  DoorProcess door;
  ASSERT_TRUE(door.Start(dir, CallOn(LineKind::kFdPipes))) << door.Report();

  ASSERT_TRUE(door.Expect("\x1b[6n")) << door.Report();
  ASSERT_TRUE(WalkToMenu(door)) << door.Report();
  ASSERT_TRUE(door.Send("Q\r")) << door.Report();
  EXPECT_EQ(door.WaitExit(), 0) << door.Report();

  EXPECT_TRUE(Contains(door.Received(), "Thank you for using ")) << door.Report();
  const auto lines = SplitLines(dir.Read("DOOR.SYS"), "\r\n");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "COM0:STDIO");
}

// A board's STDIO relay that reads the pty one byte per loop and stops the moment the
// door exits (as one board's telnet daemon runs its doors): the goodbye must reach it
// whole on every orderly exit.
TEST(DoorSysCall, ARelayThatStopsAtTheExitGetsTheWholeGoodbye) {
  constexpr int kExits = 50;
  int whole = 0;
  std::string lastCut;
  for (int exit = 0; exit < kExits; ++exit) {
    TempDir dir;
    SetUpBoard(dir, "COM0:STDIO");
    DoorProcess door;
    ASSERT_TRUE(door.Start(dir, CallOn(LineKind::kFdCookedPty))) << door.Report();
    ASSERT_TRUE(WalkToMenu(door)) << door.Report();
    ASSERT_TRUE(door.Send("Q\r")) << door.Report();
    ASSERT_EQ(door.RelayByteByByteUntilExit(), 0) << door.Report();
    const std::string goodbye = door.ReceivedSinceMatch();
    // "Please wait while Test BBS reloads.", the board's name in its own colour, then a
    // last blank in white and the line end.
    const std::string end = "\x1b[1;37;40m \x1b[0m\r\n";
    const auto reloads = goodbye.find(" reloads.");
    if (Contains(goodbye, "Please wait while ") && reloads != std::string::npos &&
        goodbye.size() >= reloads + end.size() &&
        goodbye.compare(goodbye.size() - end.size(), end.size(), end) == 0) {
      ++whole;
    } else {
      lastCut = goodbye;
    }
  }
  EXPECT_EQ(whole, kExits) << "last cut goodbye: " << Printable(lastCut);
}

std::string ModeText(const termios& m) {
  char text[128];
  std::snprintf(text, sizeof text, "iflag %o oflag %o cflag %o lflag %o vmin %d vtime %d",
                m.c_iflag, m.c_oflag, m.c_cflag, m.c_lflag, m.c_cc[VMIN], m.c_cc[VTIME]);
  return text;
}

// A board hands over a cooked pty (canonical, echoing, VMIN 18): the door must take
// single keys at once, see CR as CR, leave echoing to itself, say goodbye before it
// ends, and give the board its tty mode back.
TEST(DoorSysCall, FdOnACookedPtyRunsRawAndGivesTheModeBack) {
  TempDir dir;
  SetUpBoard(dir);
  DoorProcess door;
  ASSERT_TRUE(door.Start(dir, CallOn(LineKind::kFdCookedPty))) << door.Report();

  ASSERT_TRUE(door.Expect("Are you Male or Female (M/F) ")) << door.Report();
  termios during{};
  ASSERT_EQ(::tcgetattr(door.SlaveFd(), &during), 0);
  EXPECT_EQ(during.c_lflag & (ECHO | ICANON | ISIG), 0u) << ModeText(during);
  EXPECT_EQ(during.c_iflag & (ICRNL | IXON | ISTRIP), 0u) << ModeText(during);

  // The answer ends on CR; were CR turned into LF the door would still be waiting.
  ASSERT_TRUE(door.Send("M\r")) << door.Report();
  ASSERT_TRUE(door.Expect("Press any key to continue")) << door.Report();
  const std::size_t keySent = door.MatchEnd();
  ASSERT_TRUE(door.Send("z")) << door.Report();
  const std::string welcome = "Welcome to Trivarch";
  ASSERT_TRUE(door.Expect(welcome)) << door.Report();
  const std::string afterKey =
      door.Received().substr(keySent, door.MatchEnd() - welcome.size() - keySent);
  EXPECT_EQ(std::count(afterKey.begin(), afterKey.end(), 'z'), 1)
      << "the key should be echoed once, by the door\n"
      << Printable(afterKey);

  ASSERT_TRUE(door.Expect(kMenuPrompt)) << door.Report();
  ASSERT_TRUE(door.Send("Q\r")) << door.Report();
  EXPECT_EQ(door.WaitExit(), 0) << door.Report();

  EXPECT_TRUE(Contains(door.Received(), "Thank you for using ")) << door.Report();
  EXPECT_TRUE(Contains(door.Received(), " reloads.")) << door.Report();
  const termios& after = door.ModeAfterExit();
  const termios& cooked = door.CookedMode();
  EXPECT_EQ(ModeText(after), ModeText(cooked));
  EXPECT_EQ(std::memcmp(after.c_cc, cooked.c_cc, sizeof cooked.c_cc), 0);
}

}  // namespace
}  // namespace trivarch::testing

namespace trivarch::testing {
namespace {

// A board that starts its doors at its own root with one configuration for every node:
// the game's files are found beside the configuration, the drop file where the
// command line says, relative to where the door was started.
TEST(DoorSysCall, BoardFilesBesideTheConfigurationFromAnotherDirectory) {
  TempDir board;
  SetUpBoard(board, "COM0:STDIO");
  TempDir root;
  std::filesystem::create_directory(root / "node1");
  root.Write("node1/DOOR.SYS", JoinLines(CallerDoorSys("COM0:STDIO"), "\n"));
  DoorLaunch launch = CallOn(LineKind::kFdPipes);
  launch.args = {board / "trivarch.cfg", "-fd", "/DROPFILE:node%NODE%/DOOR.SYS"};
  launch.env.emplace_back("NODE", "1");
  DoorProcess door;
  ASSERT_TRUE(door.Start(root, launch)) << door.Report();

  ASSERT_TRUE(WalkToMenu(door)) << door.Report();
  ASSERT_TRUE(door.Send("Q\r")) << door.Report();
  EXPECT_EQ(door.WaitExit(), 0) << door.Report();

  EXPECT_FALSE(Contains(door.Received(), "File not found")) << Printable(door.Received());
  EXPECT_TRUE(board.Exists("PLAYERS.DAT"));
  EXPECT_TRUE(Contains(board.Read("trva.log"), "User: JANE TESTER into door on "));
  EXPECT_FALSE(root.Exists("PLAYERS.DAT"));
  EXPECT_FALSE(root.Exists("trva.log"));
  EXPECT_TRUE(Contains(root.Read("node1/DOOR.SYS"), "JANE TESTER"));
}

}  // namespace
}  // namespace trivarch::testing
