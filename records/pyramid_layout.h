// The geometry of the ranking pyramid shared by the live screen and the bulletins: which
// places a row holds, the frame drawn in CP437 box characters, and where each cell's
// label goes on the 80-column screen.
#pragma once

#include <string>

namespace trivarch {

inline constexpr int kPyramidRows = 7;
inline constexpr int kPyramidFrameLines = 15;  // two per row and the bottom border
inline constexpr int kPyramidLabelWidth = 10;

inline constexpr char kBoxTopLeft = '\xDA';
inline constexpr char kBoxTopRight = '\xBF';
inline constexpr char kBoxBottomLeft = '\xC0';
inline constexpr char kBoxBottomRight = '\xD9';
inline constexpr char kBoxHorizontal = '\xC4';
inline constexpr char kBoxVertical = '\xB3';
inline constexpr char kBoxTeeDown = '\xC2';
inline constexpr char kBoxTeeUp = '\xC1';
inline constexpr char kFullBlock = '\xDB';

inline constexpr int FirstPlaceOfRow(int row) { return row * (row - 1) / 2 + 1; }
inline constexpr int LastPlaceOfRow(int row) { return row * (row + 1) / 2; }
int PyramidRowOfPlace(int place);
// Blanks in front of a row's left edge: 36 for the top row down to 0 for the bottom.
inline constexpr int RowIndent(int row) { return 6 * (kPyramidRows - row); }

// The top border of a pyramid row (1..7), padded as the screen draws it: 79 characters
// for rows 1 to 5, 78 for rows 6 and 7.
std::string PyramidBorderLine(int row);
// A row of empty cells (ten full blocks each), padded the same way.
std::string PyramidCellLine(int row);
// The border under the bottom row, 78 characters.
std::string PyramidBottomLine();
// Screen line 1..15 of the frame: border and cells of rows 1..7, then the bottom.
std::string PyramidFrameLine(int screenLine);

// Screen row and first column of a place's label.
inline constexpr int LabelScreenRow(int row) { return 2 * row; }
int LabelColumn(int place);

}  // namespace trivarch
