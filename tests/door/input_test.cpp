// GetInput and the limits it watches, over a scripted line and a manual clock.
#include <gtest/gtest.h>

#include <algorithm>

#include "door/cursor_report.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_door.h"

namespace trivarch {
namespace {

using testing::TestDoor;

struct InputTest : ::testing::Test {
  TestDoor t;
  Door& door = t.door;
  void Type(const std::string& keys) { t.line->Type(keys); }
  int CountOf(const std::string& haystack, const std::string& needle) {
    int n = 0;
    for (auto at = haystack.find(needle); at != std::string::npos;
         at = haystack.find(needle, at + 1))
      ++n;
    return n;
  }
};

TEST_F(InputTest, AutoReturnEndsOnTheFirstKey) {
  Type("yes");
  t.line->ClearSent();
  door.input().GetInput({.maxLen = 1, .autoReturn = true, .echo = true});
  EXPECT_EQ(door.state.LastInput, "y");
  EXPECT_EQ(t.line->sent().substr(t.line->sent().size() - 2), "\r\n");

  door.state.NoNewLineOnce = true;
  t.line->ClearSent();
  door.input().GetInput({.maxLen = 1, .autoReturn = true, .echo = true});
  EXPECT_EQ(door.state.LastInput, "e");
  EXPECT_EQ(t.line->sent().find("\r\n"), std::string::npos);
  EXPECT_FALSE(door.state.NoNewLineOnce);
}

TEST(GetInputResult, IsTheLineLeftInLastInput) {
  std::string wrapping;  // a line word wrap splits at the right edge
  while (wrapping.size() < 100) wrapping += "word ";
  struct Case {
    const char* name;
    std::string typed;
    InputOptions options;
    std::string line;
  };
  const Case cases[] = {
      {"enter", "abc\r", {.echo = true}, "abc"},
      {"empty line", "\r", {.echo = true}, ""},
      {"wrapped line", wrapping + "\r", {.echo = true}, wrapping},
      {"auto return", "yes", {.maxLen = 1, .autoReturn = true, .echo = true}, "y"},
      {"time limit", "", {.timeLimit = 30, .echo = true}, "-1"},
  };
  for (const Case& c : cases) {
    TestDoor t;
    t.line->Type(c.typed);
    EXPECT_EQ(t.door.input().GetInput(c.options), c.line) << c.name;
    EXPECT_EQ(t.door.state.LastInput, c.line) << c.name;
  }
}

TEST_F(InputTest, OverflowRingsTheBellAndKeepsFiveCharacters) {
  Type("abcdef\r");
  door.input().GetInput({.maxLen = 5, .echo = true});
  EXPECT_EQ(door.state.LastInput, "abcde");
  EXPECT_NE(t.line->sent().find('\a'), std::string::npos);
}

// Keys that are already waiting are echoed together: one send for the burst, in order.
TEST_F(InputTest, ABurstOfTypingIsEchoedInOneSend) {
  Type("abc\r");
  t.line->ClearSent();
  door.input().GetInput({.echo = true});
  ASSERT_EQ(t.line->sends().size(), 2u);  // the prompt's position, then the burst
  const std::string& sent = t.line->sends().back();
  EXPECT_LT(sent.find('a'), sent.find('b'));
  EXPECT_LT(sent.find('b'), sent.find('c'));
  EXPECT_EQ(sent.substr(sent.size() - 2), "\r\n");
}

TEST_F(InputTest, CodesAboveAsciiAreIgnored) {
  Type(std::string("a") + "\x80\xff" + "b\r");
  door.input().GetInput({.echo = true});
  EXPECT_EQ(door.state.LastInput, "ab");
}

// Backspace arrives as 8 or, from Linux terminals and telnet clients, as DEL.
TEST(InputBackspace, EightAndDelBothErase) {
  for (const char* erase : {"\b", "\x7f"}) {
    TestDoor t;
    t.line->Type(std::string("ABX") + erase + "C\r");
    EXPECT_EQ(t.door.input().GetInput({.echo = true}), "ABC") << int(erase[0]);
    EXPECT_NE(t.line->sent().find("\b \b"), std::string::npos);
  }
}

// A cursor-position report that arrives after the ANSI check, and the terminal's cursor
// and function keys, whole or spread over reads, are taken out of the typing; Left
// erases; a lone ESC leaves the next key as it is, and what only looks like the start
// of a sequence is typed.
TEST(InputCursorReport, IsNeverTyped) {
  struct Case {
    const char* name;
    std::vector<std::string> pieces;  // arriving 100 ms apart
    std::string line;
  };
  const Case cases[] = {
      {"whole", {"\x1b[24;80R", "F\r"}, "F"},
      {"in pieces", {"\x1b", "[2", "4;", "8", "0R", "F\r"}, "F"},
      {"amid typing", {"a\x1b[5;80", "Rb\r"}, "ab"},
      {"up and down", {"a\x1b[A\x1b[Bb\r"}, "ab"},
      {"arrow in pieces", {"a", "\x1b", "[", "C", "b\r"}, "ab"},
      {"left erases", {"abc\x1b[D\x1bODd\r"}, "ad"},
      {"function and editing keys", {"a\x1bOP\x1b[3~\x1b[1;5A\x1b[15~b\r"}, "ab"},
      {"broken off by a control",
       {"a\x1b[5\x01"
        "b\r"},
       "a[5b"},
      {"lone escape", {"a\x1b", "b\r"}, "ab"},
  };
  for (const Case& c : cases) {
    TestDoor t;
    for (std::size_t i = 0; i < c.pieces.size(); ++i)
      t.clock.After(100 * static_cast<int>(i), [&t, piece = c.pieces[i]] { t.line->Type(piece); });
    EXPECT_EQ(t.door.input().GetInput({.echo = true}), c.line) << c.name;
    EXPECT_EQ(t.line->sent().find("80"), std::string::npos) << c.name;
  }
}

// A caller who sends ESC [ and then digits for ever is typing: the filter holds no more
// than a report's worth of them (its memory does not grow by a byte per byte sent), in
// the row as in the column, and a real report still comes out whole.
TEST(InputCursorReport, DigitsWithoutEndAreTypingNotAGrowingReport) {
  for (const std::string start : {"\x1b[", "\x1b[24;"}) {
    CursorReportFilter filter;
    std::string typed;
    for (const char c : start) typed += filter.Take(static_cast<unsigned char>(c));
    for (int i = 0; i < 100000; ++i) typed += filter.Take('7');
    EXPECT_FALSE(filter.InReport()) << start;
    EXPECT_EQ(typed, "\x1b" + start.substr(1) + std::string(100000, '7')) << start;
  }
  CursorReportFilter filter;
  std::string typed;
  for (const char c : std::string("\x1b[99999;99999R")) typed += filter.Take(c);
  EXPECT_EQ(typed, "\x1b");  // the ESC goes on to the input loop, which drops it
  EXPECT_EQ(filter.reportsTaken(), 1);
}

// A line without a length limit stops at 4096 characters; the keys after ring the bell,
// a flood of them once.
TEST_F(InputTest, UnlimitedLineIsCappedAndRingsTheBell) {
  Type(std::string(5000, 'x') + "\r");
  EXPECT_EQ(door.input().GetInput({.autoReturn = true}).size(), 4096u);
  EXPECT_EQ(CountOf(t.line->sent(), "\a"), 1);
}

// A run of refused keys rings at most once per 100 ms: placed at the cursor the first
// time, a bare bell while nothing else has been sent, placed again after an echo.
TEST(InputRefusedKeys, RingAsOneBurstAtATerminalsRate) {
  TestDoor t;
  t.door.output().DoorPrint("", {.row = 5, .col = 10});
  const std::string placed = "\x1b[5;12f\x1b[0;30;40m\x1b[0m\a";
  struct Step {
    int atMs;
    const char* keys;
    std::string rings;  // what the caller is sent for the keys
  };
  const Step steps[] = {
      {0, "abcd", "ab" + placed},  // two echoes, then the run's first bell
      {50, "ef", ""},              // within 100 ms of it: silent
      {150, "g", "\a"},            // nothing sent since: the bell alone
      {300, "\bcd", ""},           // an erase and an echo, then a refused key: placed again
      {400, "", ""},
  };
  std::vector<std::string> sent;
  for (const Step& step : steps) {
    t.clock.After(step.atMs, [&t, &sent, keys = step.keys] {
      sent.push_back(t.line->sent());
      t.line->ClearSent();
      t.line->Type(keys);
    });
  }
  t.door.input().GetInput({.maxLen = 2, .timeLimit = 1, .echo = true});
  ASSERT_EQ(sent.size(), 5u);
  EXPECT_NE(sent[1].find("b\x1b[0m" + placed), std::string::npos) << sent[1];
  EXPECT_EQ(std::count(sent[1].begin(), sent[1].end(), '\a'), 1);
  EXPECT_EQ(sent[2], "");
  EXPECT_EQ(sent[3], "\a");
  EXPECT_EQ(sent[4].substr(sent[4].size() - placed.size()), placed) << sent[4];
}

// A refused key rings with exactly the bytes of a printed bell (an empty text at the
// cursor, beep on), and leaves the local screen as that print does.
TEST(InputRefusedKeys, RingAsAPrintedBellDoes) {
  struct Case {
    const char* name;
    int ansi, colour, col;
  };
  const Case cases[] = {
      {"ansi colour", -1, -1, 10},
      {"ansi without colour", -1, 0, 10},
      {"no ansi", 0, 0, 10},
      {"at the right edge", -1, -1, 78},  // the echoes end in column 80
  };
  for (const Case& c : cases) {
    TestDoor typed, printed;
    for (TestDoor* t : {&typed, &printed}) {
      t->door.caller.AnsiInUse = static_cast<int16>(c.ansi);
      t->door.caller.ColourAllowed = static_cast<int16>(c.colour);
      t->door.output().DoorPrint("", {.row = 5, .col = c.col});
    }
    // The time limit ends both inputs without a line end after the keys.
    const InputOptions options{.maxLen = 5, .timeLimit = 10, .echoFg = 14, .echo = true};
    typed.line->Type("abcdefgh");
    typed.door.input().GetInput(options);
    printed.line->Type("abcde");
    printed.door.input().GetInput(options);
    printed.door.output().DoorPrint("", {.beep = true});

    EXPECT_EQ(typed.line->sent(), printed.line->sent()) << c.name;
    EXPECT_EQ(std::count(typed.line->sent().begin(), typed.line->sent().end(), '\a'), 1) << c.name;
    EXPECT_TRUE(typed.console.Save() == printed.console.Save()) << c.name;
    EXPECT_EQ(typed.console.cursorCol(), printed.console.cursorCol()) << c.name;
    EXPECT_EQ(typed.console.textAttr(), printed.console.textAttr()) << c.name;
  }
}

// The status line comes back within the second that is a multiple of 30, also while the
// caller keeps typing, and not in between. The time of day's seconds begin 950 ms into
// the monotonic clock's, and keys come every 130 ms: a look at the time of day that
// comes a second late finds second 31.
TEST(InputStatusRefresh, ComesAtEachMultipleOfThirtySeconds) {
  TestDoor t(TestDoor::Call::kRemote, {"trivarch.cfg"}, testing::TestTime(10, 0, 15));
  t.clock.Advance(950);  // 10:00:15.95; the delays below count from here
  auto scribble = [&] { t.console.PutText(24, 1, "XXXX", 0x07); };
  auto scribbled = [&] { return t.console.RowText(24).find("XXXX") != std::string::npos; };
  for (int key = 1; key < 160; ++key) t.clock.After(key * 130, [&] { t.line->Type("a"); });
  bool drawnAtThirty = false, keptAfter = false;
  t.clock.After(13'900, scribble);                               // 10:00:29.85
  t.clock.After(15'020, [&] { drawnAtThirty = !scribbled(); });  // 10:00:30.97
  t.clock.After(16'000, scribble);                               // 10:00:31.95
  t.clock.After(19'500, [&] { keptAfter = scribbled(); });       // 10:00:35.45
  t.clock.After(21'000, [&] { t.line->Type("\r"); });
  t.door.input().GetInput({.echo = true});
  EXPECT_TRUE(drawnAtThirty);
  EXPECT_TRUE(keptAfter);
}

// A key from the sysop's keyboard wins over the caller's in the same pass, also amid a
// burst of the caller's typing.
TEST_F(InputTest, TheSysopsKeyWinsInItsPassAmidABurst) {
  t.TypeLocally("xy");
  Type("abcd\r");
  EXPECT_EQ(door.input().GetInput({.echo = true}), "xycd");
}

TEST_F(InputTest, BackspaceOnAnEmptyLineDoesNothing) {
  Type("\b\bab\b\r");
  door.input().GetInput({.echo = true});
  EXPECT_EQ(door.state.LastInput, "a");
  EXPECT_EQ(CountOf(t.line->sent(), "\b \b"), 1);
}

TEST_F(InputTest, WordWrapAndBackspaceAcrossTheWrappedLine) {
  // From column 1, "word " repeated reaches column 80 and wraps at the last blank.
  std::string text;
  while (text.size() < 79) text += "word ";
  text.resize(79);  // ... "word wor" : 79 characters, the last word cut
  door.output().DoorPrint("", {.row = 5, .col = 1});
  Type(text);
  Type("\b\b\b\b");  // erase the wrapped rest "wor" and return to the line above
  Type("\b");        // that line's trailing blank
  Type("!\r");
  door.input().GetInput({.echo = true});
  const std::string firstLine = text.substr(0, text.rfind(' '));
  EXPECT_EQ(door.state.LastInput, firstLine + "!");
}

TEST_F(InputTest, WrappingAgainAfterBackspaceBlanksTheRightColumn) {
  // 79 characters ending in a blank wrap whole; a backspace brings them back with the
  // cursor at column 80, and the next key wraps from there.
  std::string text;
  while (text.size() < 79) text += "abcd ";
  text.resize(79);
  text.back() = ' ';
  door.output().DoorPrint("", {.row = 5, .col = 1});
  Type(text + "\bx\r");
  door.input().GetInput({.echo = true});
  EXPECT_EQ(door.state.LastInput, text + "x");
  EXPECT_EQ(t.console.RowText(5).substr(78, 2), "  ");
  EXPECT_EQ(t.console.RowText(6)[0], 'x');
}

TEST_F(InputTest, FossilStarsAreDroppedWithoutWaiting) {
  door.state.FossilMode = 1;
  Type("*a*\r");
  door.input().GetInput({.echo = true});
  EXPECT_EQ(door.state.LastInput, "a");
  EXPECT_EQ(t.clock.waitedMs(), 0);
}

TEST_F(InputTest, WrappedLineStoreNeverOverflows) {
  std::string longText;
  for (int i = 0; i < 30 * 16; ++i) longText += "abcd ";  // about 30 lines' worth
  door.output().DoorPrint("", {.row = 1, .col = 1});
  Type(longText + "\r");
  door.input().GetInput({.echo = true});
  EXPECT_EQ(door.state.LastInput, longText);  // nothing typed is lost
  // Twenty wraps, one row each; after them the line goes on at column 80 of the last
  // row, where every further key is echoed.
  const std::string& sent = t.line->sent();
  EXPECT_EQ(CountOf(sent, "\r\n"), 20 + 1);  // the wraps and the closing line end
  EXPECT_NE(sent.find("\x1b[21;80f"), std::string::npos);
  EXPECT_EQ(sent.find("\x1b[22;"), std::string::npos);
}

TEST_F(InputTest, TimeLimitGivesMinusOneWithoutALineFeed) {
  t.clock.After(31'000, [&] { Type("abc"); });
  t.line->ClearSent();
  door.input().GetInput({.timeLimit = 30, .echo = true});
  EXPECT_EQ(door.state.LastInput, "-1");
  EXPECT_EQ(t.line->sent().find("\r\n"), std::string::npos);
}

TEST_F(InputTest, TimeLimitStillFiresAcrossMidnight) {
  TestDoor late(TestDoor::Call::kRemote, {"trivarch.cfg"}, testing::TestTime(23, 59, 50));
  late.door.input().GetInput({.timeLimit = 30, .echo = true});
  EXPECT_EQ(late.door.state.LastInput, "-1");
  EXPECT_LT(late.clock.waitedMs(), 40'000);
}

TEST_F(InputTest, KeyboardTimeoutAfter301IdleSeconds) {
  testing::TempDir dir;
  int code = t.ExpectExit([&] { door.input().GetInput({.echo = true}); });
  EXPECT_EQ(code, 0);
  EXPECT_NE(t.line->sent().find("Keyboard timeout after 5.0 minutes . . ."), std::string::npos);
  EXPECT_GE(t.clock.waitedMs(), 301'000);
  EXPECT_LT(t.clock.waitedMs(), 320'000);
}

TEST_F(InputTest, KeyboardTimeoutCountsOnAcrossMidnight) {
  TestDoor late(TestDoor::Call::kRemote, {"trivarch.cfg"}, testing::TestTime(23, 58, 0));
  int code = late.ExpectExit([&] { late.door.input().GetInput({.echo = true}); });
  EXPECT_EQ(code, 0);
  EXPECT_NE(late.line->sent().find("Keyboard timeout after"), std::string::npos);
  EXPECT_LT(late.clock.waitedMs(), 320'000);
}

// The time of day stepping back (a daylight-saving fall-back, NTP) or forward during
// an input changes no elapsed time: the limits run on the monotonic clock.
TEST_F(InputTest, StepsOfTheTimeOfDayChangeNoElapsedTime) {
  for (const std::int64_t step : {-3600'000LL, -5'000LL, 3600'000LL}) {
    TestDoor stepped;
    stepped.clock.After(10'000, [&] { stepped.clock.StepTimeOfDay(step); });
    stepped.clock.After(100'000, [&] { stepped.line->Type("x\r"); });
    stepped.door.input().GetInput({.timeLimit = 120, .echo = true});
    EXPECT_EQ(stepped.door.state.LastInput, "x") << step;
    stepped.door.time().AccountTime();
    EXPECT_EQ(stepped.door.state.MinutesInDoor, 1) << step;
    EXPECT_EQ(stepped.door.caller.MinutesLeft, 59) << step;
  }
}

TEST_F(InputTest, TimeExpiredWithOneMinuteLeft) {
  door.caller.MinutesLeftAtEntry = 1;
  int code = t.ExpectExit([&] { door.input().GetInput({.echo = true}); });
  EXPECT_EQ(code, 0);
  EXPECT_NE(t.line->sent().find("Sorry, but your time has expired!"), std::string::npos);
}

// A caller with three minutes is down to one two minutes later: the input ends then,
// not at the next drawing of the status line (half a minute on).
TEST_F(InputTest, TimeExpiresAtItsMinuteNotAtTheNextStatusLine) {
  door.caller.MinutesLeftAtEntry = 3;
  door.dropFileType = DropFileType::kGtuserBbs;  // a kind that writes nothing back
  EXPECT_EQ(t.ExpectExit([&] { door.input().GetInput({.echo = true}); }), 0);
  EXPECT_NE(t.line->sent().find("Sorry, but your time has expired!"), std::string::npos);
  EXPECT_GE(t.clock.waitedMs(), 120'000);
  EXPECT_LT(t.clock.waitedMs(), 121'000);
}

// Without a sysop's screen showing the status line, a caller thinking at a prompt wakes
// the door only for what is due (the port refresh windows, the keyboard time-out, the
// minute the caller's time runs out), and the call still ends on time.
TEST(InputIdleWaits, AHeadlessDoorWakesOnlyForWhatIsDue) {
  struct Case {
    const char* name;
    int minutesLeft;
    const char* goodbye;
    std::int64_t endsAtMs;  // with the time-out's own 3-second pause
  };
  const Case cases[] = {
      {"keyboard time-out", 60, "Keyboard timeout", 304'000},
      {"time runs out", 3, "your time has expired", 120'000},
  };
  constexpr std::int64_t kGoodbyeMs = 5'000;  // the goodbye's pauses
  for (const Case& c : cases) {
    TestDoor t;
    t.door.caller.MinutesLeftAtEntry = static_cast<int16>(c.minutesLeft);
    t.door.time().AccountTime();
    EXPECT_EQ(t.ExpectExit([&] { t.door.input().GetInput({.echo = true}); }), 0) << c.name;
    EXPECT_NE(t.line->sent().find(c.goodbye), std::string::npos) << c.name;
    EXPECT_GE(t.clock.waitedMs(), c.endsAtMs) << c.name;
    EXPECT_LT(t.clock.waitedMs(), c.endsAtMs + kGoodbyeMs) << c.name;
    EXPECT_LE(t.clock.waits(), 6) << c.name;
  }
}

TEST_F(InputTest, CarrierLossEndsWithoutGoodbye) {
  door.dropFileType = DropFileType::kGtuserBbs;  // a kind that writes nothing back
  t.line->DropCarrier();
  int code = t.ExpectExit([&] { door.input().GetInput({.echo = true}); });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(t.line->sent().find("Thank you for using"), std::string::npos);
  bool shown = false;
  for (int row = 1; row <= 23; ++row)
    shown |= t.console.RowText(row).find("Carrier lost ...") != std::string::npos;
  EXPECT_TRUE(shown);
}

TEST_F(InputTest, PortRefreshKeepsTheLineOpenAndWaitsForNothing) {
  t.clock.After(60'000, [&] { Type("x\r"); });
  door.input().GetInput({.echo = true});
  EXPECT_EQ(door.state.LastInput, "x");
  EXPECT_LT(t.clock.waitedMs(), 61'000);  // no two-second pauses around a reopen
}

TEST_F(InputTest, NoCarrierAtThePortRefreshEndsTheCall) {
  door.dropFileType = DropFileType::kGtuserBbs;  // a kind that writes nothing back
  t.clock.After(50'500, [&] { t.line->DropCarrier(); });
  EXPECT_EQ(t.ExpectExit([&] { door.input().GetInput({.echo = true}); }), 0);
  EXPECT_LT(t.clock.waitedMs(), 52'000);
}

TEST_F(InputTest, TimeAccountingCountsAcrossMidnight) {
  TestDoor late(TestDoor::Call::kRemote, {"trivarch.cfg"}, testing::TestTime(23, 50, 0));
  late.door.caller.LogonMinute = 23 * 60 + 40;
  late.clock.Advance(20 * 60 * 1000);  // 00:10
  late.door.time().AccountTime();
  EXPECT_EQ(late.door.state.MinutesInDoor, 20);
  EXPECT_EQ(late.door.caller.MinutesUsed, 30);
  EXPECT_EQ(late.door.caller.MinutesLeft, 40);
}

TEST_F(InputTest, LocalKeysTypeTooAndGoToTheSysop) {
  TestDoor local(TestDoor::Call::kLocal);
  local.keyboard.Press("h");
  local.keyboard.Press("i");
  local.keyboard.PressExtended(scan::kUp);
  local.keyboard.Press("\r");
  local.door.input().GetInput({.echo = true});
  EXPECT_EQ(local.door.state.LastInput, "hi");
  EXPECT_EQ(local.door.state.TimeAdjust, -5);
}

}  // namespace
}  // namespace trivarch
