// The pyramid as the caller's screen shows it, read back from the console grid.
#include "game/pyramid_screen.h"

#include <gtest/gtest.h>

#include "records/roster_fixture.h"
#include "tests/support/text.h"

namespace trivarch::testing {
namespace {

using testing::Repeated;

// The tests fill roster.ranking directly, draw through the door, and read characters and colours
// back from the console. Rows and columns are counted from 1 as on the screen, so Text takes one
// off the column before cutting the string.
class PyramidScreenTest : public RosterTest {
 protected:
  std::string Text(int row, int col, int length) { return ScreenRow(row).substr(col - 1, length); }
  Cell At(int row, int col) { return td_.console.At(row, col); }
};

TEST_F(PyramidScreenTest, FrameOfSevenRowsWithEveryEmptyCellInBlocks) {
  ShowPyramid(door.output(), roster, settings);
  const std::string blocks = Repeated("\xDB", 10), h10 = Repeated("\xC4", 10);
  // Each row is shifted half a cell from the one above, so the side of an upper cell meets the
  // sixth column of the border below it. The first cell of row 3 has its inside at columns 32 to
  // 41, which puts the junction at 37, right under the top cell's left side.
  const std::string tee = Repeated("\xC4", 5) + "\xC1" + Repeated("\xC4", 4);
  EXPECT_EQ(ScreenRow(1), std::string(36, ' ') + "\xDA" + h10 + "\xBF" + std::string(32, ' '));
  EXPECT_EQ(ScreenRow(2), std::string(36, ' ') + "\xB3" + blocks + "\xB3" + std::string(32, ' '));
  EXPECT_EQ(ScreenRow(3),
            std::string(30, ' ') + "\xDA" + tee + "\xC2" + tee + "\xBF" + std::string(27, ' '));
  EXPECT_EQ(ScreenRow(12),
            std::string(6, ' ') + "\xB3" + Repeated(blocks + "\xB3", 6) + std::string(7, ' '));
  EXPECT_EQ(ScreenRow(13), "\xDA" + tee + Repeated("\xC2" + tee, 6) + "\xBF  ");
  EXPECT_EQ(ScreenRow(14), "\xB3" + Repeated(blocks + "\xB3", 7) + "  ");
  EXPECT_EQ(ScreenRow(15), "\xC0" + h10 + Repeated("\xC1" + h10, 6) + "\xD9  ");
  EXPECT_EQ(At(1, 37), (Cell{0xDA, Attr(7, 0)}));
}

TEST_F(PyramidScreenTest, LabelsSitInTheirCellsInTheirRowsColours) {
  roster.ranking[1] = Player(1, "JOHN", "SMITH", 1);
  roster.ranking[6] = Player(2, "ANN", "LEE", 6);
  roster.ranking[22] = Player(3, "MAX", "", 22);
  roster.ranking[28] = Player(4, "BO", "LASTPLACE", 28);
  // Drawing changes the caller's settings: 9 comes back as 1, and the attributes checked below all
  // use background 1.
  settings.ScreenBackground = 9;
  ShowPyramid(door.output(), roster, settings);
  EXPECT_EQ(settings.ScreenBackground, 1);

  EXPECT_EQ(Text(2, 38, 10), "  J SMITH ");
  EXPECT_EQ(At(2, 38).attr, Attr(12, 1, true));
  EXPECT_EQ(At(2, 37), (Cell{0xB3, Attr(7, 1)}));
  EXPECT_EQ(Text(6, 48, 10), "  A LEE   ");
  EXPECT_EQ(At(6, 48).attr, Attr(11, 1));
  // With no surname, the first name takes its place after the initial.
  EXPECT_EQ(Text(14, 2, 10), "  M MAX   ");
  // "B LASTPLACE" has eleven characters and the cell ten, so the last letter is cut off instead of
  // overwriting the border.
  EXPECT_EQ(Text(14, 68, 10), "B LASTPLAC");
  EXPECT_EQ(At(14, 68).attr, Attr(7, 1));

  // Cells are eleven columns apart, border included. Column 57 in the bottom row is 2 + 5 * 11,
  // the sixth cell, and so place 27.
  struct Place {
    int row, col, colour;
  };
  // An empty cell's blocks are drawn over in the row's colour: places 2, 4, 7, 11, 16, 27.
  for (const Place& p :
       {Place{4, 32, 15}, Place{6, 26, 11}, Place{8, 20, 10}, Place{8, 53, 10}, Place{10, 14, 13},
        Place{10, 58, 13}, Place{12, 8, 14}, Place{12, 63, 14}, Place{14, 57, 7}}) {
    EXPECT_EQ(Text(p.row, p.col, 10), Repeated("\xDB", 10)) << p.row << "," << p.col;
    EXPECT_EQ(At(p.row, p.col).attr, Attr(p.colour, 1)) << p.row << "," << p.col;
    EXPECT_EQ(At(p.row, p.col - 1).ch, 0xB3) << p.row << "," << p.col;
  }
  EXPECT_EQ(door.state.CursorRow, 14);
}

}  // namespace
}  // namespace trivarch::testing
