// DoorPrint and friends: the exact bytes the caller receives and what the sysop's grid
// shows for the same calls.
#include <gtest/gtest.h>

#include "tests/support/test_door.h"

namespace trivarch {
namespace {

using testing::TestDoor;

const std::string E = "\x1b";

// The reference member is bound to t's door, so t has to stay declared before it. LastSend reads
// the newest recorded send and needs at least one, since back() on an empty list is undefined.
struct OutputTest : ::testing::Test {
  TestDoor t;
  Door& door = t.door;
  std::string LastSend() const { return t.line->sends().back(); }
};

// The visible text is 27 characters, so centring gives (80 - 27) / 2 = 26 and replaces the column
// 1 passed in. The } pair selects bright white and the % before it adds blinking. The span ends
// with a reset, so the call's red has to be sent again for the rest.
TEST_F(OutputTest, PausePromptIsOneSendWithBlinkingBrightSpan) {
  door.output().DoorPrint(" Press (%}ENTER}) to Continue ",
                          {.fg = 12, .row = 23, .col = 1, .centre = true, .markup = true});
  ASSERT_EQ(t.line->sends().size(), 1u);
  EXPECT_EQ(LastSend(), E + "[23;26f" + E + "[1;31;40m Press (" + E + "[0m" + E + "[1;37;40m" + E +
                            "[5;37;40mENTER" + E + "[0m" + E + "[1;31;40m) to Continue " + E +
                            "[0m");
  // Only visible characters move the cursor: 26 + 27 = 53.
  EXPECT_EQ(door.state.CursorCol, 53);
  // The grid shows what the caller sees: red text, blinking bright white ENTER.
  EXPECT_EQ(t.console.RowText(23).substr(25, 27), " Press (ENTER) to Continue ");
  // " Press (" fills columns 26 to 33, ENTER 34 to 38, and the closing bracket is at 39.
  EXPECT_EQ(t.console.At(23, 26).attr, Attr(12, 0));
  EXPECT_EQ(t.console.At(23, 34).attr, Attr(15, 0, true));
  EXPECT_EQ(t.console.At(23, 39).attr, Attr(12, 0));
}

// Switching colour off drops the colour sequences but keeps the positioning and the final reset.
// Switching ANSI off leaves the bare text, with no blanks for the centring and no line end, as the
// cursor is already on row 23. The markup characters are removed in both cases.
TEST_F(OutputTest, PausePromptWithoutColourOrAnsi) {
  door.caller.ColourAllowed = 0;
  door.output().DoorPrint(" Press (%}ENTER}) to Continue ",
                          {.fg = 12, .row = 23, .col = 1, .centre = true, .markup = true});
  EXPECT_EQ(LastSend(), E + "[23;26f Press (ENTER) to Continue " + E + "[0m");
  door.caller.AnsiInUse = 0;
  door.output().DoorPrint(" Press (%}ENTER}) to Continue ",
                          {.fg = 12, .row = 23, .col = 1, .centre = true, .markup = true});
  EXPECT_EQ(LastSend(), " Press (ENTER) to Continue ");
}

// Without ANSI a row cannot be addressed: a print meant for a row below the caller's
// cursor begins with a line end for each row it moves down; any other row is ignored.
TEST(OutputWithoutAnsi, ARowBelowTheCursorStartsThatManyLinesDown) {
  struct Case {
    const char* name;
    int fromRow, row;
    std::string sent;
  };
  // Row 30 is first brought down to 23, so from row 22 it costs one line end and not eight. Row 0
  // stands for no row given. The column is ignored throughout: no blanks are sent to reach column
  // 20.
  const Case cases[] = {
      {"one row down", 5, 6, "\r\nText"},      {"three rows down", 5, 8, "\r\n\r\n\r\nText"},
      {"past the bottom", 22, 30, "\r\nText"}, {"same row", 5, 5, "Text"},
      {"a row above", 5, 2, "Text"},           {"no row", 5, 0, "Text"},
  };
  for (const Case& c : cases) {
    testing::TestDoor t;
    t.door.caller.SetAnsiInUse(false);
    t.door.state.CursorRow = c.fromRow;
    t.door.output().DoorPrint("Text", {.row = c.row, .col = 20});
    EXPECT_EQ(t.line->sent(), c.sent) << c.name;
  }
}

TEST_F(OutputTest, MenuLineColoursAndCursor) {
  door.output().DoorPrint("(`P`) - @Play the Game@ or press ENTER            ",
                          {.fg = 15, .row = 8, .col = 20, .markup = true});
  EXPECT_EQ(LastSend(), E + "[8;20f" + E + "[1;37;40m(" + E + "[0m" + E + "[1;32;40mP" + E + "[0m" +
                            E + "[1;37;40m) - " + E + "[0m" + E + "[1;36;40mPlay the Game" + E +
                            "[0m" + E + "[1;37;40m or press ENTER            " + E + "[0m");
  // The text has 46 visible characters after its four markup characters are taken out, and 20 + 46
  // = 66.
  EXPECT_EQ(door.state.CursorCol, 66);
  EXPECT_EQ(t.console.At(8, 21).attr, Attr(10, 0));
  EXPECT_EQ(t.console.At(8, 26).attr, Attr(11, 0));
  EXPECT_EQ(t.console.At(8, 40).attr, Attr(15, 0));
}

// A * before the span character takes away its brightness and a % adds blinking, in either order.
// A bright blinking span needs two sequences, 1 and then 5; a dim one needs just the 5, because
// the reset before the span has already cleared bold.
TEST_F(OutputTest, SpanPrefixes) {
  struct Case {
    const char* text;
    std::string spanStart;
  };
  for (const Case& c :
       {Case{"x*^red^", E + "[0;31;40mred"},
        Case{"x%@cyan@", E + "[1;36;40m" + E + "[5;36;40mcyan"},
        Case{"x%*@cyan@", E + "[5;36;40mcyan"}, Case{"x*%@cyan@", E + "[5;36;40mcyan"}}) {
    door.output().DoorPrint(c.text, {.fg = 7, .markup = true});
    EXPECT_NE(LastSend().find(E + "[0;37;40mx" + E + "[0m" + c.spanStart + E + "[0m"),
              std::string::npos)
        << c.text << " sent " << LastSend();
  }
}

// The @ has no partner, and the % and * are followed by a blank instead of a span character, so
// all three are printed.
TEST_F(OutputTest, UnpairedCharactersStayAsTheyAre) {
  door.output().DoorPrint("mail me @ home, 50% * off",
                          {.fg = 7, .row = 1, .col = 1, .markup = true});
  EXPECT_EQ(LastSend(), E + "[1;1f" + E + "[0;37;40mmail me @ home, 50% * off" + E + "[0m");
}

// Spans do not stack: closing the inner } pair returns to fg 7, although the outer @ pair is still
// open.
TEST_F(OutputTest, NestedSpanFallsBackToTheCallsColour) {
  door.output().DoorPrint("@ab}cd}ef@", {.fg = 7, .row = 1, .col = 1, .markup = true});
  EXPECT_EQ(t.console.RowText(1).substr(0, 6), "abcdef");
  EXPECT_EQ(t.console.At(1, 1).attr, Attr(11, 0));
  EXPECT_EQ(t.console.At(1, 3).attr, Attr(15, 0));
  EXPECT_EQ(t.console.At(1, 5).attr, Attr(7, 0));  // the call's own colour, not cyan
}

TEST_F(OutputTest, CentringAndClamping) {
  struct Case {
    std::size_t length;
    int startCol;
  };
  for (const Case& c : {Case{60, 10}, Case{79, 1}, Case{78, 1}, Case{81, 5}, Case{27, 26}}) {
    // Text of 81 characters is too long to centre and starts at the current column, so the cursor
    // is put back to 5 before each case. For 79 the halved remainder is 0, which is raised to
    // column 1.
    door.state.CursorCol = 5;
    door.output().DoorPrint(std::string(c.length, 'x'), {.row = 2, .centre = true});
    EXPECT_EQ(LastSend().find(E + "[2;" + std::to_string(c.startCol) + "f"), 0u) << c.length;
  }
  door.output().DoorPrint("x", {.row = 30});
  EXPECT_EQ(LastSend().find(E + "[23;"), 0u);
  // 75 + 10 would be 85; the tracked column stops at 80.
  door.state.CursorCol = 75;
  door.output().DoorPrint("0123456789");
  EXPECT_EQ(door.state.CursorCol, 80);
}

TEST_F(OutputTest, BeepGoesOnlyToTheCaller) {
  door.output().DoorPrint("", {.beep = true});
  EXPECT_EQ(LastSend().back(), '\a');
  for (int row = 1; row <= 25; ++row)
    EXPECT_EQ(t.console.RowText(row).find('\a'), std::string::npos);
}

// From row 22 the first line end reaches row 23. The other two find the cursor on the last row and
// send two each, so 1 + 2 + 2 = 5.
TEST_F(OutputTest, NewLinesPastTheLastRowSendAnExtraLineEnd) {
  door.state.CursorRow = 22;
  t.line->ClearSent();
  door.output().NewLines(3);
  EXPECT_EQ(door.state.CursorRow, 23);
  EXPECT_EQ(door.state.CursorCol, 1);
  EXPECT_EQ(t.line->sent(), "\r\n\r\n\r\n\r\n\r\n");

  door.state.CursorRow = 22;
  // With a lone carriage return as the last input the extra line ends are left out, giving three
  // for the same call.
  door.state.LastInput = "\r";
  t.line->ClearSent();
  door.output().NewLines(3);
  EXPECT_EQ(t.line->sent(), "\r\n\r\n\r\n");
  door.output().NewLines(0);
  EXPECT_EQ(t.line->sent(), "\r\n\r\n\r\n");
}

// The returned background is the one used: 12 becomes 4 and 40 becomes 0, the remainders by 8. The
// colour goes out before the erase so that the cleared screen takes it. Without ANSI a form feed
// does the clearing.
TEST_F(OutputTest, ClearScreenBringsTheBackgroundIntoRange) {
  EXPECT_EQ(door.output().ClearScreen(12), 4);
  EXPECT_EQ(LastSend(), E + "[1;37;41m" + E + "[2J" + E + "[H");
  EXPECT_EQ(t.console.At(10, 10).attr, Attr(15, 4));
  EXPECT_EQ(door.output().ClearScreen(40), 0);
  EXPECT_EQ(t.console.At(10, 10).attr, Attr(15, 0));
  door.caller.AnsiInUse = 0;
  door.output().ClearScreen(0);
  EXPECT_EQ(LastSend(), "\f");
}

// The two halves of the pair join into one sequence. Colour numbers follow the DOS order, so 6
// becomes 33 and 3 becomes 46. Out-of-range values give bright white on black, as does every pair
// tried with colour off.
TEST_F(OutputTest, AnsiColourTable) {
  EXPECT_EQ(door.output().AnsiColour(0, 0).first + door.output().AnsiColour(0, 0).second,
            E + "[0;30;40m");
  EXPECT_EQ(door.output().AnsiColour(6, 3).first + door.output().AnsiColour(6, 3).second,
            E + "[0;33;46m");
  EXPECT_EQ(door.output().AnsiColour(99, 99).first + door.output().AnsiColour(99, 99).second,
            E + "[1;37;40m");
  door.caller.ColourAllowed = 0;
  EXPECT_EQ(door.output().AnsiColour(4, 4).first + door.output().AnsiColour(4, 4).second,
            E + "[1;37;40m");
}

// Clearing starts at the given column itself: columns 1 to 3 keep "012" and the rest is blanked.
// The cursor stays at column 4, where the next print will start.
TEST_F(OutputTest, ClearToEolPositionsTheCallerAndClearsTheRow) {
  door.output().DoorPrint("0123456789", {.row = 5, .col = 1});
  t.line->ClearSent();
  door.output().ClearToEol(5, 4, 0);
  EXPECT_NE(t.line->sent().find(E + "[1;37;40m" + E + "[0K"), std::string::npos);
  EXPECT_EQ(t.console.RowText(5).substr(0, 10), "012       ");
  EXPECT_EQ(door.state.CursorRow, 5);
  EXPECT_EQ(door.state.CursorCol, 4);
}

}  // namespace
}  // namespace trivarch
