/*
 * Feeds byte strings to the ANSI parser and to the console and compares what comes out. The parser
 * tests turn handler callbacks into one log string, so the order of prints, controls and sequences
 * is checked along with their content. The console tests write escape sequences into a grid
 * addressed from row 1 and column 1, then read back cells, attributes and cursor. The fixture
 * confines output to a window of rows, which scrolling, clearing and cursor moves must respect
 * while direct writes do not. The last tests attach a renderer and check when a frame is presented
 * and what it holds.
 */
#include "platform/console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ansi_parser.h"
#include "tests/support/recording_renderer.h"

namespace trivarch {
namespace {

// ---- Parser -------------------------------------------------------------------------

struct RecordingHandler : AnsiHandler {
  // Printed bytes go in raw, controls as decimal numbers in angle brackets, and sequences as
  // parameters followed by the final byte: ESC[23;26f becomes "[23,26f]".
  std::string log;
  void Print(unsigned char ch) override { log += static_cast<char>(ch); }
  void Control(unsigned char ch) override { log += "<" + std::to_string(ch) + ">"; }
  void Csi(char final, std::span<const int> params) override {
    log += "[";
    for (std::size_t i = 0; i < params.size(); ++i)
      log += (i ? "," : "") + std::to_string(params[i]);
    log += std::string(1, final) + "]";
  }
};

// One parser takes all the chunks, so a sequence left unfinished by one chunk goes on in the next.
// Each call starts with a fresh parser, so no state leaks between cases.
std::string Parse(std::vector<std::string_view> chunks) {
  AnsiParser parser;
  RecordingHandler handler;
  for (auto chunk : chunks) parser.Feed(chunk, handler);
  return handler.log;
}

// An omitted parameter beside a semicolon is reported as -1, which keeps it apart from an explicit
// 0, while a sequence without any parameter text gives an empty list. The question mark of
// ESC[?25l is not passed on.
TEST(AnsiParserTest, SplitsBytesIntoPrintsControlsAndSequences) {
  struct Case {
    std::string_view bytes;
    std::string expected;
  } cases[] = {
      {"\x1b[23;26fHi", "[23,26f]Hi"},
      {"\x1b[H\x1b[;5H\x1b[5;H", "[H][-1,5H][5,-1H]"},
      {"\x1b[0m\x1b[m", "[0m][m]"},
      {"a\rb\nc\bd\ae\ff", "a<13>b<10>c<8>d<7>e<12>f"},
      // Other C0 codes and the upper half are characters on the PC's screen.
      {"\x01\x09\xb3\xdb\xff", "\x01\x09\xb3\xdb\xff"},
      // Escapes that are not CSI disappear with the byte after them.
      {"a\x1b"
       "7b\x1b"
       "cd",
       "abd"},
      {"\x1b[6n\x1b[?25l\x1b[2J", "[6n][25l][2J]"},
      // A sequence interrupted by a new ESC starts over.
      {"\x1b[31\x1b[32m", "[32m]"},
  };
  for (const auto& c : cases) EXPECT_EQ(Parse({c.bytes}), c.expected) << c.bytes;
}

TEST(AnsiParserTest, SequencesSplitAcrossFeedsAreJoined) {
  // The cuts fall after the ESC, inside the parameters and in the middle of a number: "3" and "1"
  // must join to 31.
  EXPECT_EQ(Parse({"x\x1b", "[1;3", "1", "mY"}), "x[1,31m]Y");
  EXPECT_EQ(Parse({"\x1b[23;", "26f", "\x1b", "[", "K"}), "[23,26f][K]");
}

// ---- Console ------------------------------------------------------------------------

class ConsoleTest : public ::testing::Test {
 protected:
  // The door runs with the status line up: callers' output goes to rows 1-23.
  void SetUp() override {
    console.SetWindow(1, 23);
    // This is 0x0F, unlike the 0x07 of untouched cells, so a test can tell written cells from
    // those left alone.
    console.SetTextAttr(Attr(15, 0));
  }

  std::string Text(int row, int col, int length) const {
    // Columns count from 1 but string positions from 0.
    return console.RowText(row).substr(col - 1, length);
  }
  // The one attribute shared by `length` cells, or -1 when they differ.
  int AttrOf(int row, int col, int length) const {
    const int first = console.At(row, col).attr;
    for (int c = col; c < col + length; ++c) {
      if (console.At(row, c).attr != first) return -1;
    }
    return first;
  }
  void ExpectCursor(int row, int col) const {
    EXPECT_EQ(console.cursorRow(), row);
    EXPECT_EQ(console.cursorCol(), col);
  }

  Console console;
};

TEST_F(ConsoleTest, PressEnterPromptGetsItsColoursAndBlink) {
  console.Write(
      "\x1b[23;26f\x1b[1;31;40m Press (\x1b[0m\x1b[1;37;40m\x1b[5;37;40mENTER\x1b[0m"
      "\x1b[1;31;40m) to Continue \x1b[0m");
  // The text has 27 characters in columns 26 to 52, coloured in runs of 8, 5 and 14, which leaves
  // the cursor in column 53.
  EXPECT_EQ(Text(23, 26, 27), " Press (ENTER) to Continue ");
  // ANSI red (31) is PC colour 4, and bold adds 8, giving 12 or 0x0C.
  EXPECT_EQ(AttrOf(23, 26, 8), 0x0C);
  // The blink sequence has no reset in it, so the bold set just before stays: white 7 plus 8, with
  // the blink bit 0x80, is 0x8F.
  EXPECT_EQ(AttrOf(23, 34, 5), 0x8F);
  EXPECT_EQ(AttrOf(23, 39, 14), 0x0C);
  EXPECT_EQ(Text(23, 1, 25), std::string(25, ' '));
  ExpectCursor(23, 53);
  // A reset goes to grey on black, not back to the attribute given to SetTextAttr.
  EXPECT_EQ(console.textAttr(), 0x07);
}

// ANSI and the PC number red and blue the other way round, so 34 becomes 1 and 31 becomes 4.
// Reverse video swaps only the base colours: bold blinking 31 on 42 becomes foreground 2 plus 8 on
// background 4, still blinking.
TEST_F(ConsoleTest, SgrMapsAnsiColoursToPcColours) {
  struct Case {
    std::string_view sgr;
    int attr;
  } cases[] = {
      {"\x1b[0;34;40m", Attr(1, 0)},        {"\x1b[0;33;44m", Attr(6, 1)},
      {"\x1b[1;36;40m", Attr(11, 0)},       {"\x1b[0;30;47m", Attr(0, 7)},
      {"\x1b[1;32;41m", Attr(10, 4)},       {"\x1b[5;35;46m", Attr(13, 3, true)},
      {"\x1b[0;31;42m\x1b[7m", Attr(2, 4)}, {"\x1b[1;5;31;42m\x1b[7m", Attr(10, 4, true)},
      {"\x1b[1;31m\x1b[m", 0x07},           {"\x1b[1;31;42m\x1b[0;33m", Attr(6, 0)},
  };
  for (const auto& c : cases) {
    // The starting colour matters where a case has no reset: 5;35;46 ends as 13 because magenta 5
    // keeps the brightness of 15.
    console.SetTextAttr(Attr(15, 0));
    console.Write(c.sgr);
    // Dropping the ESC keeps a failure message from changing the colours of the terminal it is
    // printed on.
    EXPECT_EQ(console.textAttr(), c.attr) << c.sgr.substr(1);
  }
}

TEST_F(ConsoleTest, ClearScreenFillsTheWindowInTheBackgroundAndHomes) {
  console.PutText(24, 1, "status", Attr(0, 7));
  console.Write("\x1b[10;10fjunk\x1b[0;37;44m\x1b[2J");
  ExpectCursor(1, 1);
  for (int row = 1; row <= 23; ++row) {
    EXPECT_EQ(console.RowText(row), std::string(80, ' '));
    // Blue background 1 in the high half and grey 7 in the low half make 0x17.
    EXPECT_EQ(AttrOf(row, 1, 80), 0x17) << row;
  }
  // Row 24 is below the window, so clearing the screen must not touch it.
  EXPECT_EQ(Text(24, 1, 6), "status");
  EXPECT_EQ(console.At(24, 1).attr, Attr(0, 7));

  // A form feed clears just as ESC[2J does, here with red background 4, hence 0x47.
  console.Write("x\x1b[0;37;41m\f");
  EXPECT_EQ(AttrOf(1, 1, 80), 0x47);
  ExpectCursor(1, 1);
}

TEST_F(ConsoleTest, EraseLineClearsFromTheCursorInTheCurrentColour) {
  // The cursor is put on the "d" in column 4. That cell is erased too, so 77 cells, columns 4 to
  // 80, take the new colour.
  console.Write("\x1b[5;1fabcdefghij\x1b[5;4f\x1b[0;37;41m\x1b[K");
  EXPECT_EQ(Text(5, 1, 5), "abc  ");
  EXPECT_EQ(AttrOf(5, 1, 3), 0x0F);
  EXPECT_EQ(AttrOf(5, 4, 77), 0x47);
  ExpectCursor(5, 4);
}

TEST_F(ConsoleTest, ScrollingStaysInsideTheWindow) {
  console.PutText(24, 1, "row 24", Attr(0, 7));
  console.PutText(25, 1, "row 25", Attr(0, 7));
  console.Write("\x1b[1;1ffirst\x1b[2;1fsecond\x1b[23;1flast");
  // The line feed on row 23, the window's last, moves rows 2 to 23 up by one and drops "first".
  // The row that opens up is filled in the current background, so the cells after "new" are 0x17.
  console.Write("\x1b[0;37;44m\r\nnew");
  EXPECT_EQ(Text(1, 1, 6), "second");
  EXPECT_EQ(Text(22, 1, 4), "last");
  EXPECT_EQ(Text(23, 1, 4), "new ");
  EXPECT_EQ(AttrOf(23, 4, 77), 0x17);
  EXPECT_EQ(Text(24, 1, 6), "row 24");
  EXPECT_EQ(Text(25, 1, 6), "row 25");
  ExpectCursor(23, 4);
}

TEST_F(ConsoleTest, WrapWaitsForTheCharacterAfterColumn80) {
  const std::string full(80, '=');
  console.Write("\x1b[23;1f" + full);
  // After the 80th character the cursor stays in column 80 and the wrap is only pending. Wrapping
  // at once would scroll a full bottom row away from its place.
  ExpectCursor(23, 80);
  EXPECT_EQ(console.RowText(23), full);
  EXPECT_EQ(console.RowText(22), std::string(80, ' '));  // nothing scrolled

  // This character carries out the pending wrap: the window scrolls, then "x" lands in column 1.
  console.Write("x");
  EXPECT_EQ(console.RowText(22), full);
  EXPECT_EQ(Text(23, 1, 2), "x ");
  ExpectCursor(23, 2);

  // A line end right after a full row moves down once, not twice.
  console.Write("\x1b[5;79fab\r\nc");
  EXPECT_EQ(Text(5, 79, 2), "ab");
  EXPECT_EQ(Text(6, 1, 1), "c");
  // Mid-screen text runs on into the next row.
  console.Write("\x1b[8;79fxyz");
  EXPECT_EQ(Text(8, 79, 2), "xy");
  EXPECT_EQ(Text(9, 1, 1), "z");
}

TEST_F(ConsoleTest, CursorMovesAreClampedIntoTheWindow) {
  struct Case {
    std::string_view bytes;
    int row, col;
  } cases[] = {
      {"\x1b[30;90f", 23, 80},
      {"\x1b[0;0H", 1, 1},
      {"\x1b[H", 1, 1},
      {"\x1b[;5H", 1, 5},
      {"\x1b[7H", 7, 1},
      {"\x1b[10;10f\x1b[A", 9, 10},
      {"\x1b[10;10f\x1b[3B", 13, 10},
      {"\x1b[10;10f\x1b[C", 10, 11},
      {"\x1b[10;10f\x1b[4D", 10, 6},
      {"\x1b[2;2f\x1b[9A\x1b[9D", 1, 1},
      {"\x1b[20;75f\x1b[9B\x1b[99C", 23, 80},
      {"\x1b[4;1f\b\b", 4, 1},
      {"\x1b[4;9f\b\r", 4, 1},
      {"\x1b[3;7f\x1b[s\x1b[20;40f\x1b[u", 3, 7},
  };
  // The cursor is not reset between cases, so every case begins with an absolute move. A missing
  // or zero coordinate counts as 1.
  for (const auto& c : cases) {
    console.Write(c.bytes);
    EXPECT_EQ(console.cursorRow(), c.row) << c.bytes.substr(1);
    EXPECT_EQ(console.cursorCol(), c.col) << c.bytes.substr(1);
  }
}

TEST_F(ConsoleTest, BellAndBackspaceLeaveTheGridAlone) {
  // Backspace only steps back onto the "b", and "c" then overwrites it.
  console.Write("\x1b[2;1fab\a\bc");
  EXPECT_EQ(Text(2, 1, 3), "ac ");
}

TEST_F(ConsoleTest, WindowChangesAndDirectWrites) {
  // The window is opened to row 25 so that the cursor can get there. Shrinking it pulls the row
  // back to 23 and leaves the column.
  console.SetWindow(1, 25);
  console.GotoRowCol(25, 10);
  console.SetWindow(1, 23);
  ExpectCursor(23, 10);

  // Direct writes ignore the window and the cursor, and keep raw CP437 bytes.
  console.PutText(25, 78, "\xb3\xc4\xdb", Attr(14, 4));
  console.PutCell(24, 80, Cell{0xdb, Attr(0, 7)});
  EXPECT_EQ(Text(25, 78, 3), "\xb3\xc4\xdb");
  EXPECT_EQ(AttrOf(25, 78, 3), Attr(14, 4));
  EXPECT_EQ(console.At(24, 80), (Cell{0xdb, Attr(0, 7)}));
  ExpectCursor(23, 10);

  console.ClearRows(24, 25, Attr(0, 7));
  EXPECT_EQ(console.RowText(25), std::string(80, ' '));
  EXPECT_EQ(AttrOf(25, 1, 80), Attr(0, 7));

  // "keep" ends with the cursor at row 5, column 9. The new window starts at row 10, so only the
  // row changes.
  console.Write("\x1b[5;5fkeep");
  console.SetWindow(10, 12);
  ExpectCursor(10, 9);
  // Home is the top of the window, here row 10, not row 1 of the screen.
  console.ClearWindow(Attr(7, 1));
  ExpectCursor(10, 1);
  EXPECT_EQ(Text(5, 5, 4), "keep");
  EXPECT_EQ(AttrOf(12, 1, 80), Attr(7, 1));
  EXPECT_EQ(console.At(13, 1).attr, 0x07);
}

TEST_F(ConsoleTest, SaveReturnsTheGrid) {
  console.Write("\x1b[1;1f\x1b[1;33;41mX");
  const Console::Screen saved = console.Save();
  // The saved screen is a flat array counted from 0, so these are columns 1 and 2 of row 1.
  EXPECT_EQ(saved[0], (Cell{'X', Attr(14, 4)}));
  EXPECT_EQ(saved[1], (Cell{' ', 0x07}));
}

struct CountingRenderer : Renderer {
  int presents = 0;
  void Present(const Frame&) override { ++presents; }
};

TEST_F(ConsoleTest, PresentRepaintsOnlyAfterAChange) {
  CountingRenderer renderer;
  console.AttachRenderer(&renderer);
  console.Present();
  console.Present();
  EXPECT_EQ(renderer.presents, 1);

  // Two writes before one Present cost a single repaint.
  console.Write("a");
  console.Write("b");
  console.Present();
  EXPECT_EQ(renderer.presents, 2);

  // Moving the cursor and hiding it each count as a change, though no cell differs.
  console.GotoRowCol(5, 5);
  console.Present();
  console.SetCursorVisible(false);
  console.Present();
  EXPECT_EQ(renderer.presents, 4);
}

// The sysop's F9: the terminal goes blank, the grid goes on following the call, and
// switching back shows the grid as it is now.
TEST_F(ConsoleTest, ASwitchedOffDisplayShowsBlankWhileTheGridFollows) {
  testing::RecordingRenderer renderer;
  console.AttachRenderer(&renderer);
  console.Write("\x1b[3;1fbefore");
  console.SetShown(false);
  console.Write("\x1b[4;1fmeanwhile");
  console.Present();
  EXPECT_TRUE(renderer.last().Blank());
  EXPECT_FALSE(renderer.last().cursorVisible);
  EXPECT_EQ(console.RowText(4).substr(0, 9), "meanwhile");

  console.SetShown(false);
  console.Write("\x1b[5;1fmore of the call");
  console.Present();
  EXPECT_EQ(renderer.pictures.size(), 1u);  // still blank: nothing to repaint

  // Switching the display on is itself a change, so Present paints without any new write.
  console.SetShown(true);
  console.Present();
  ASSERT_EQ(renderer.pictures.size(), 2u);
  EXPECT_EQ(renderer.last().RowText(3).substr(0, 6), "before");
  EXPECT_EQ(renderer.last().RowText(4).substr(0, 9), "meanwhile");
  EXPECT_EQ(renderer.last().RowText(5).substr(0, 16), "more of the call");
  EXPECT_EQ(renderer.last().cursorRow, 5);
  // "more of the call" fills columns 1 to 16.
  EXPECT_EQ(renderer.last().cursorCol, 17);
  EXPECT_TRUE(renderer.last().cursorVisible);
}

}  // namespace
}  // namespace trivarch
