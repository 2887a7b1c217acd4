// The pause prompts, file display with paging, and boxes with their shadows.
#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "tests/support/test_door.h"
#include "tests/support/text.h"

namespace trivarch {
namespace {

using testing::Occurrences;
using testing::TempDir;
using testing::TestDoor;

// Checks what the caller receives and what the local screen shows when the door pauses, pages a
// file or draws a box. Keys are typed ahead on the fake line, the call under test consumes them,
// and the bytes sent or the console cells are examined afterwards. Count looks at everything sent
// since the last ClearSent, so a test that must ignore earlier output clears it first. The board
// directory and the TestDoor are fresh for each test.
struct PromptsTest : ::testing::Test {
  int Count(const std::string& text) const { return Occurrences(t.line->sent(), text); }
  std::string Lines(int count, const std::string& extra = "") {
    std::string text;
    for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + extra + "\r\n";
    return text;
  }

  TempDir dir;  // where the board started the door, and its board directory
  // Built from dir's path, so dir has to stay declared above it.
  TestDoor t{BoardDirectory(dir.path())};
  Door& door = t.door;
};

TEST_F(PromptsTest, PressEnterWaitsForEnterAndShowsNoKeys) {
  t.line->Type("abc\r");
  door.output().DoorPrint("x", {.row = 10, .col = 5});
  door.input().PressEnter();
  EXPECT_EQ(Count(" Press ("), 1);
  EXPECT_EQ(t.line->sent().find("abc"), std::string::npos);
  EXPECT_EQ(door.state.CursorRow, 10);
  // The x printed at column 5 leaves the cursor at 6, and the prompt must put it back there after
  // erasing itself.
  EXPECT_EQ(door.state.CursorCol, 6);
  EXPECT_EQ(t.console.RowText(23).find("Press"), std::string::npos);  // cleared again
}

TEST_F(PromptsTest, PressEnterOnTheLastRowScrollsFirst) {
  door.state.CursorRow = 23;
  t.line->ClearSent();
  t.line->Type("\r");
  door.input().PressEnter();
  // Position 0 means the line end goes out before any of the prompt; without that scroll the
  // prompt would have no free row below the text.
  EXPECT_EQ(t.line->sent().find("\r\n"), 0u);
}

TEST_F(PromptsTest, MissingFileSaysSoAndDoesNotPause) {
  door.input().ShowFile(dir / "nothing.txt", {.pauseAfter = true, .clearFirst = true});
  EXPECT_EQ(Count("File not found!"), 1);
  EXPECT_EQ(Count(" Press ("), 0);
  // The message stays up for about two seconds of fake time, since no key press is asked for here
  // even though pauseAfter is set.
  EXPECT_GE(t.clock.waitedMs(), 1900);
}

TEST_F(PromptsTest, PlainFilePagesEveryTwentyOneLines) {
  dir.Write("fifty.txt", Lines(50));
  t.line->Type("\r\r");  // two page pauses
  t.line->Type("\r");    // the pause after the file
  door.input().ShowFile(dir / "fifty.txt", {.pauseAfter = true, .clearFirst = true});
  EXPECT_EQ(Count("to Exit"), 2);
  // The NUL sits between the last line's text and its line end.
  EXPECT_EQ(Count(std::string("line 50") + '\0' + "\r\n"), 1);
  EXPECT_EQ(Count(" to Continue "), 3);
}

TEST_F(PromptsTest, ExitAtTheFirstPauseShowsNothingMore) {
  dir.Write("fifty.txt", Lines(50));
  t.line->Type("e\r");
  door.input().ShowFile(dir / "FIFTY.TXT",
                        {.pauseAfter = true, .clearFirst = true});  // found whatever its case
  EXPECT_EQ(Count("line 21"), 1);
  EXPECT_EQ(Count("line 22"), 0);
}

TEST_F(PromptsTest, ScreenClearsAndRowColumnMovesAreNotAnimations) {
  for (const char* seq : {"\x1b[2J", "\x1b[5;10H"}) {
    t.line->ClearSent();
    dir.Write("screen.ans", seq + Lines(30));
    t.line->Type("\r");
    door.input().ShowFile(dir / "screen.ans");
    EXPECT_EQ(Count("to Exit"), 1) << seq;
  }
}

TEST_F(PromptsTest, AnimationGoesOutWholeWithOneNul) {
  // The cursor-up sequence in the lines marks the file as an animation. Paging it would break the
  // picture, so 30 lines go out with no pause.
  dir.Write("anim.ans", Lines(30, "\x1b[A"));
  t.line->ClearSent();
  door.input().ShowFile(dir / "anim.ans", {.clearFirst = true});
  EXPECT_EQ(Count("to Exit"), 0);
  EXPECT_EQ(Count(std::string(1, '\0')), 1);
  EXPECT_EQ(t.line->sends().back().back(), '\0');
  // After an animation the cursor is put at row 23, wherever the file's own moves would have left
  // it.
  EXPECT_EQ(door.state.CursorRow, 23);
}

TEST_F(PromptsTest, DoubleBoxWithBlueFillAndShadow) {
  door.output().ClearScreen(0);
  // Fills the row under the box with bright red characters, so the shadow has something visible to
  // fall on.
  door.output().DoorPrint(std::string(80, '@'), {.fg = 12, .row = 10, .col = 1});
  door.output().DrawBox({.top = 5,
                         .left = 1,
                         .bottom = 9,
                         .right = 79,
                         .style = 2,
                         .frameFg = 15,
                         .frameBg = 1,
                         .fillFg = 15,
                         .fillBg = 1,
                         .fillChar = 32,
                         .shadowBg = 0});
  // Code page 437 double-line characters: 201, 187, 200 and 188 are the corners, 186 the side and
  // 205 the top edge.
  EXPECT_EQ(t.console.At(5, 1).ch, 201);
  EXPECT_EQ(t.console.At(5, 79).ch, 187);
  EXPECT_EQ(t.console.At(9, 1).ch, 200);
  EXPECT_EQ(t.console.At(9, 79).ch, 188);
  EXPECT_EQ(t.console.At(7, 1).ch, 186);
  EXPECT_EQ(t.console.At(5, 40).ch, 205);
  EXPECT_EQ(t.console.At(7, 40).attr, Attr(15, 1));
  // The shadow dims what lies under it: column 80 of rows 6..9 and row 10 from column 3.
  EXPECT_EQ(t.console.At(7, 80).attr, Attr(7, 0));  // a bright blank dims by 8
  // The shadow changes the colour and leaves the character alone: 12 less 8 gives 4.
  EXPECT_EQ(t.console.At(10, 3).ch, '@');
  EXPECT_EQ(t.console.At(10, 3).attr, Attr(4, 0));   // bright red dims to red
  EXPECT_EQ(t.console.At(10, 2).attr, Attr(12, 0));  // left of the shadow: untouched
}

TEST_F(PromptsTest, TitlesFitOrAreDropped) {
  door.output().DrawBox({.top = 1,
                         .left = 1,
                         .bottom = 5,
                         .right = 79,
                         .style = 2,
                         .frameFg = 10,
                         .frameBg = 1,
                         .title = "Question",
                         .titleFg = 11,
                         .titleBg = 1});
  const std::string top = t.console.RowText(1);
  // The title with its two spaces and two end pieces takes 12 columns. Centred in 79, (79 - 12) /
  // 2 rounds down to 33, the zero-based start of the substring.
  EXPECT_EQ(top.substr(33, 12), "\xb5 Question \xc6");
  // Index 78 is column 79. The cast is needed because a plain char may be signed, which would make
  // 187 negative.
  EXPECT_EQ(static_cast<unsigned char>(top[78]), 187);
  // 74 letters with the same four extra characters need 78 columns, but only 77 lie between the
  // corners. The title is dropped whole and not cut, leaving a plain edge of character 196.
  door.output().DrawBox(
      {.top = 1, .left = 1, .bottom = 5, .right = 79, .style = 1, .title = std::string(74, 'T')});
  EXPECT_EQ(t.console.RowText(1).find('T'), std::string::npos);
  EXPECT_EQ(static_cast<unsigned char>(t.console.RowText(1)[10]), 196);
}

}  // namespace
}  // namespace trivarch
