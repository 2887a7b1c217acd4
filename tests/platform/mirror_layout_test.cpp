// Where the local screen goes in the sysop's window: centred in a large one; in a small
// one the status rows stay in view under a note, with the call's rows that fit above.
#include "platform/mirror_layout.h"

#include <gtest/gtest.h>

#include <array>

namespace trivarch {
namespace {

TEST(MirrorLayoutTest, CentresOrKeepsTheStatusRowsInView) {
  struct Case {
    int rows, cols, cursorRow;
    int top, left;
    bool note;
    int firstCallRow, callRows, colsShown;
    // Terminal rows of screen rows 1, 2, 23, 24 and 25 (-1: not shown).
    std::array<int, 5> at;
  } cases[] = {
      {25, 80, 5, 0, 0, false, 1, 23, 80, {0, 1, 22, 23, 24}},
      {30, 100, 5, 2, 10, false, 1, 23, 80, {2, 3, 24, 25, 26}},
      {26, 81, 5, 0, 0, false, 1, 23, 80, {0, 1, 22, 23, 24}},
      // 80 x 24: the note on top, 21 of the call's rows, the status rows at the foot.
      {24, 80, 5, 0, 0, true, 1, 21, 80, {1, 2, -1, 22, 23}},
      // ... following the cursor down to the last row.
      {24, 80, 23, 0, 0, true, 3, 21, 80, {-1, -1, 21, 22, 23}},
      {24, 100, 22, 0, 10, true, 2, 21, 80, {-1, 1, -1, 22, 23}},
      // Too narrow: all rows, cut at the window's edge, centred with the note.
      {30, 60, 5, 2, 0, true, 1, 23, 60, {3, 4, 25, 26, 27}},
      {25, 79, 5, 0, 0, true, 1, 22, 79, {1, 2, -1, 23, 24}},
      // Tiny windows keep what they can of the status line.
      {3, 80, 5, 0, 0, true, 1, 0, 80, {-1, -1, -1, 1, 2}},
      {2, 80, 5, 0, 0, false, 1, 0, 80, {-1, -1, -1, 0, 1}},
      {1, 80, 5, 0, 0, false, 1, 0, 80, {-1, -1, -1, 0, -1}},
      {0, 0, 5, 0, 0, false, 1, 0, 0, {-1, -1, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cols) + "x" + std::to_string(c.rows) + " cursor on " +
                 std::to_string(c.cursorRow));
    const MirrorLayout layout = LayOutMirror(c.rows, c.cols, c.cursorRow);
    EXPECT_EQ(layout.top, c.top);
    EXPECT_EQ(layout.left, c.left);
    EXPECT_EQ(layout.note, c.note);
    EXPECT_EQ(layout.firstCallRow, c.firstCallRow);
    EXPECT_EQ(layout.callRows, c.callRows);
    EXPECT_EQ(layout.cols, c.colsShown);
    const int screenRows[] = {1, 2, 23, 24, 25};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(layout.TerminalRow(screenRows[i]), c.at[i]) << i;
    EXPECT_EQ(layout.TerminalRow(0), -1);
    EXPECT_EQ(layout.TerminalRow(26), -1);
  }
}

TEST(MirrorLayoutTest, TheNoteSaysWhatIsNeeded) {
  EXPECT_EQ(TooSmallNote(24, 80), "Window too small (80x24): Trivarch needs 80x25");
}

}  // namespace
}  // namespace trivarch
