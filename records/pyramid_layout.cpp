/*
 * Computes the text lines of the pyramid's frame and the column of each label in it.
 * PyramidFrameLine picks the border or cell line for a screen line, and LabelColumn must agree
 * with the indents and cell widths those lines use.
 */
#include "records/pyramid_layout.h"

namespace trivarch {

namespace {

constexpr int kCellStride = kPyramidLabelWidth + 1;

int PaddedWidth(int row) { return row <= 5 ? 79 : 78; }

std::string PadTo(std::string line, int width) {
  if (static_cast<int>(line.size()) < width) line.resize(width, ' ');
  return line;
}

}  // namespace

// Places below 1 give row 1 and places past 28 give row 7.
int PyramidRowOfPlace(int place) {
  int row = 1;
  while (row < kPyramidRows && place > LastPlaceOfRow(row)) ++row;
  return row;
}

// The row above is indented 6 more, so its walls meet this row at the sixth character of each
// segment.
std::string PyramidBorderLine(int row) {
  // Below the top, each segment carries the tee where the cell walls above meet it.
  const std::string segment =
      row == 1 ? std::string(10, kBoxHorizontal)
               : std::string(5, kBoxHorizontal) + kBoxTeeUp + std::string(4, kBoxHorizontal);
  std::string line(RowIndent(row), ' ');
  line += kBoxTopLeft;
  for (int cell = 0; cell < row; ++cell) {
    if (cell > 0) line += kBoxTeeDown;
    line += segment;
  }
  line += kBoxTopRight;
  return PadTo(line, PaddedWidth(row));
}

std::string PyramidCellLine(int row) {
  std::string line(RowIndent(row), ' ');
  line += kBoxVertical;
  for (int cell = 0; cell < row; ++cell)
    line += std::string(kPyramidLabelWidth, kFullBlock) + kBoxVertical;
  return PadTo(line, PaddedWidth(row));
}

std::string PyramidBottomLine() {
  std::string line(1, kBoxBottomLeft);
  for (int cell = 0; cell < kPyramidRows; ++cell) {
    if (cell > 0) line += kBoxTeeUp;
    line += std::string(kPyramidLabelWidth, kBoxHorizontal);
  }
  return line + kBoxBottomRight;
}

std::string PyramidFrameLine(int screenLine) {
  if (screenLine >= kPyramidFrameLines) return PyramidBottomLine();
  const int row = (screenLine + 1) / 2;
  return screenLine % 2 == 1 ? PyramidBorderLine(row) : PyramidCellLine(row);
}

int LabelColumn(int place) {
  const int row = PyramidRowOfPlace(place);
  // The 2 covers the left wall and counting columns from 1. Place 5 is the second cell of row 3:
  // 24 + 2 + 11 = 37.
  return RowIndent(row) + 2 + kCellStride * (place - FirstPlaceOfRow(row));
}

}  // namespace trivarch
