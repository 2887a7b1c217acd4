// The sysop's status line and keys, over a local keyboard and the console grid.
#include <gtest/gtest.h>

#include "tests/support/recording_renderer.h"
#include "tests/support/test_door.h"

namespace trivarch {
namespace {

using testing::RecordingRenderer;
using testing::TestDoor;

std::string Key(int scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }

struct SysopKeysTest : ::testing::Test {
  TestDoor t;
  Door& door = t.door;
  std::string Row(int row) { return t.console.RowText(row); }
};

TEST_F(SysopKeysTest, StatusLineShowsTheCallersParticulars) {
  struct Case {
    int node;
    int timesOn;
    const char* nodeText;
    const char* timesText;
  };
  for (const Case& c : {Case{5, 12345, "5 (", "Times On=12,345"},
                        Case{12, 7, "12(", "Times On= 7 "}, Case{1, 150, "1 (", "Times On=150"}}) {
    door.caller.NodeNumber = static_cast<int16>(c.node);
    door.caller.TimesOn = static_cast<int16>(c.timesOn);
    door.status().Paint();
    EXPECT_EQ(Row(24).find(c.nodeText), 0u) << Row(24);
    EXPECT_NE(Row(25).find(c.timesText), std::string::npos) << Row(25);
  }
  EXPECT_EQ(t.console.At(24, 1).attr, Attr(14, 4));
  EXPECT_EQ(t.console.At(24, 10).attr, Attr(0, 7));
  EXPECT_EQ(Row(25).substr(59, 9), "HOME=Help");
  EXPECT_EQ(Row(25).substr(74, 5), "10:00");
}

TEST_F(SysopKeysTest, ArrowsChangeTimeAndLevel) {
  door.caller.MinutesLeftAtEntry = 10;
  door.sysop().SysopKey(std::string{'\0', static_cast<char>(scan::kUp)});
  door.sysop().SysopKey(std::string{'\0', static_cast<char>(scan::kUp)});
  EXPECT_EQ(door.caller.MinutesLeft, 20);
  EXPECT_EQ(Row(25).substr(70, 3), " 20");
  door.sysop().SysopKey(std::string{'\0', static_cast<char>(scan::kRight)});
  EXPECT_EQ(door.caller.SecurityLevel, 1);
}

TEST_F(SysopKeysTest, TogglesShowTheKeyHelp) {
  door.caller.PrinterOn = -1;
  door.sysop().SysopKey(std::string{'\0', static_cast<char>(scan::kF3)});
  EXPECT_EQ(door.caller.PrinterOn, 0);
  EXPECT_TRUE(door.state.HelpShown);
  EXPECT_EQ(Row(25).substr(2, 10), "F3=Print[N");
  door.sysop().SysopKey(std::string{'\0', static_cast<char>(scan::kHome)});
  EXPECT_FALSE(door.state.HelpShown);
  EXPECT_EQ(Row(25).substr(59, 9), "HOME=Help");
}

TEST_F(SysopKeysTest, SysopFlagKeysOnlyForPcboardKinds) {
  door.dropFileType = DropFileType::kDoorSys;
  door.sysop().SysopKey(std::string{'\0', static_cast<char>(scan::kAltX)});
  EXPECT_EQ(door.caller.SysopFlag, "");
  door.dropFileType = DropFileType::kPcboardSys;
  door.sysop().SysopKey(std::string{'\0', static_cast<char>(scan::kAltX)});
  EXPECT_EQ(door.caller.SysopFlag, "X");
  door.sysop().SysopKey(std::string{'\0', static_cast<char>(scan::kAltX)});
  EXPECT_EQ(door.caller.SysopFlag, " ");
}

TEST_F(SysopKeysTest, PcboardKindsShowTheSysopFlagAndTheirKeyHelp) {
  for (DropFileType type : {DropFileType::kPcboardSys, DropFileType::kUsersSys}) {
    door.dropFileType = type;
    door.caller.SysopFlag = "";
    door.sysop().SysopKey(std::string{'\0', static_cast<char>(scan::kAltN)});
    EXPECT_EQ(Row(24)[73], 'N');
    EXPECT_EQ(t.console.At(24, 74).attr, Attr(0, 7, true));
    door.sysop().SysopKey(std::string{'\0', static_cast<char>(scan::kAltX)});
    EXPECT_EQ(Row(24)[73], 'X');
    door.sysop().SysopKey(std::string{'\0', static_cast<char>(scan::kAltX)});
    EXPECT_EQ(Row(24)[73], ' ');
    door.sysop().SysopKey(std::string{'\0', static_cast<char>(scan::kHome)});
    EXPECT_EQ(Row(24).substr(2, 40), "ALT-N = NEXT   ALT-X = DOS    \x18 = Time+ ");
  }
  door.dropFileType = DropFileType::kDoorSys;
  door.status().Paint();
  EXPECT_EQ(t.console.At(24, 74).attr, Attr(0, 7));
  door.sysop().SysopKey(std::string{'\0', static_cast<char>(scan::kHome)});
  EXPECT_NE(Row(24).find("\x18 = Add Time     \x19 = Subtract Time"), std::string::npos) << Row(24);
}

// F9 blanks the sysop's terminal but not the screen behind it, which goes on following
// the call: F9 again shows the caller's screen as it is now, under a fresh status line.
TEST_F(SysopKeysTest, LocalDisplayBackOnShowsTheCallersScreenAsItIsNow) {
  RecordingRenderer renderer;
  t.console.AttachRenderer(&renderer);
  door.output().DoorPrint("hello", {.row = 3, .col = 1});
  door.sysop().SysopKey(Key(scan::kF9));
  EXPECT_EQ(door.caller.LocalDisplay, 0);
  t.console.Present();
  EXPECT_TRUE(renderer.last().Blank());
  EXPECT_FALSE(renderer.last().cursorVisible);

  door.output().DoorPrint("while the display was off", {.row = 5, .col = 1});
  door.output().NewLines(1);
  t.clock.Advance(60 * 1000);
  door.sysop().SysopKey(Key(scan::kF9));
  EXPECT_NE(door.caller.LocalDisplay, 0);
  t.console.Present();
  const testing::Picture& shown = renderer.last();
  EXPECT_EQ(shown.RowText(3).substr(0, 5), "hello");
  EXPECT_EQ(shown.RowText(5).substr(0, 25), "while the display was off");
  EXPECT_EQ(shown.RowText(25).substr(59, 9), "HOME=Help");
  EXPECT_EQ(shown.RowText(25).substr(74, 5), "10:01");
  EXPECT_EQ(shown.cursorRow, 6);
  EXPECT_EQ(shown.cursorCol, 1);
  EXPECT_TRUE(shown.cursorVisible);
}

// The shell gets a blank terminal; afterwards the caller's screen is put back on both
// sides, with what the caller was shown while the local display was off.
TEST_F(SysopKeysTest, ShellSuspendsTheScreenAndPutsTheCallBack) {
  ManualClock clock(testing::TestTime());
  Console console;
  RecordingRenderer renderer;
  console.AttachRenderer(&renderer);
  FakeKeyboard keyboard;
  FakeLine line;
  int shells = 0;
  bool blankForTheShell = false;
  Door door({.clock = clock,
             .console = console,
             .keyboard = keyboard,
             .runShell =
                 [&](const std::string&) {
                   ++shells;
                   blankForTheShell = renderer.suspends == 1 && renderer.last().Blank();
                 }},
            {"Trivarch ", "TRVA", "8.20 "}, {"trivarch.cfg"});
  door.caller = t.door.caller;
  door.state = t.door.state;
  door.AttachLine(line);
  door.output().DoorPrint("before the shell", {.fg = 14, .row = 4, .col = 3});
  door.sysop().SysopKey(Key(scan::kF9));
  door.output().DoorPrint("while the display was off", {.row = 6, .col = 1});
  door.sysop().SysopKey(Key(scan::kF9));
  keyboard.PressExtended(scan::kF5);
  clock.After(1000, [&] { line.Type("\r"); });    // the pause after "I'm back"
  clock.After(2000, [&] { line.Type("ok\r"); });  // the input the shell interrupted
  door.input().GetInput({.echo = true});
  EXPECT_EQ(shells, 1);
  EXPECT_EQ(door.state.LastInput, "ok");
  EXPECT_NE(line.sent().find("Sysop has exited to DOS ..."), std::string::npos);
  EXPECT_NE(line.sent().find("I'm back. Thanks for waiting!"), std::string::npos);
  EXPECT_EQ(console.RowText(4).substr(2, 16), "before the shell");
  EXPECT_EQ(console.At(4, 3).attr, Attr(14, 0));
  EXPECT_TRUE(blankForTheShell);
  EXPECT_EQ(renderer.resumes, 1);
  EXPECT_EQ(renderer.last().RowText(4).substr(2, 16), "before the shell");
  EXPECT_EQ(renderer.last().RowText(6).substr(0, 25), "while the display was off");
  EXPECT_EQ(renderer.last().RowText(25).substr(59, 9), "HOME=Help");
  const std::string sent = line.sent();
  EXPECT_NE(sent.find("while the display was off", sent.find("I'm back")), std::string::npos);
}

// Without a sysop's terminal (a headless door) there is no shell to run, and F5 shows
// the caller nothing and waits for nothing.
TEST_F(SysopKeysTest, ShellKeyWithoutASysopsTerminalDoesNothing) {
  t.keyboard.PressExtended(scan::kF5);
  t.line->Type("ok\r");
  EXPECT_EQ(t.door.input().GetInput({.echo = true}), "ok");
  EXPECT_EQ(t.line->sent().find("Sysop has exited to DOS"), std::string::npos);
  EXPECT_EQ(t.clock.waitedMs(), 0);
}

TEST_F(SysopKeysTest, ChatGivesItsMinutesBack) {
  TestDoor chat(TestDoor::Call::kRemote, {"trivarch.cfg"}, testing::TestTime(10, 58, 0));
  chat.door.caller.MinutesLeftAtEntry = 60;
  // The sysop opens the chat, both type, and five minutes later the sysop ends it.
  chat.keyboard.PressExtended(scan::kF10);
  chat.clock.After(1000, [&] { chat.line->Type("hi sysop\r"); });
  chat.clock.After(5 * 60 * 1000, [&] { chat.keyboard.Press("\x1b"); });
  chat.clock.After(5 * 60 * 1000 + 500, [&] { chat.line->Type("\r"); });    // the chat's pause
  chat.clock.After(5 * 60 * 1000 + 1000, [&] { chat.line->Type("x\r"); });  // the outer input
  chat.door.input().GetInput({.echo = true});
  EXPECT_EQ(chat.door.state.LastInput, "x");
  EXPECT_EQ(chat.door.state.TimeAdjust, -5);
  chat.door.time().AccountTime();
  EXPECT_EQ(chat.door.caller.MinutesLeft, 60);  // what was left when the chat began
  EXPECT_NE(chat.line->sent().find("Sysop CHAT active at 10:58"), std::string::npos);
  EXPECT_NE(chat.line->sent().find("Sysop CHAT ended at 11:03"), std::string::npos);
}

// A chat opened with the local display off shows on the sysop's terminal; afterwards
// the display is off again, and both the caller and (at the next F9) the sysop get the
// caller's screen back as it was before the chat.
TEST_F(SysopKeysTest, ChatWithTheDisplayOffPutsTheCallersScreenBack) {
  RecordingRenderer renderer;
  t.console.AttachRenderer(&renderer);
  door.output().DoorPrint("before the chat", {.row = 4, .col = 1});
  door.sysop().SysopKey(Key(scan::kF9));
  t.keyboard.PressExtended(scan::kF10);
  t.clock.After(1000, [&] { t.line->Type("hi sysop\r"); });
  t.clock.After(2000, [&] { t.keyboard.Press("\x1b"); });
  t.clock.After(2500, [&] { t.line->Type("\r"); });   // the chat's pause
  t.clock.After(3000, [&] { t.line->Type("x\r"); });  // the outer input
  door.input().GetInput({.echo = true});
  EXPECT_EQ(door.caller.LocalDisplay, 0);
  EXPECT_TRUE(renderer.EverShowed("hi sysop"));
  EXPECT_TRUE(renderer.last().Blank());
  const std::string sent = t.line->sent();
  EXPECT_NE(sent.find("before the chat", sent.find("Sysop CHAT ended")), std::string::npos);

  door.sysop().SysopKey(Key(scan::kF9));
  t.console.Present();
  EXPECT_EQ(renderer.last().RowText(4).substr(0, 15), "before the chat");
}

}  // namespace
}  // namespace trivarch
