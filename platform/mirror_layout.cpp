/*
 * Fits the local screen into a window of another size: LayOutMirror() chooses which rows show and
 * where, and TerminalRow() maps a screen row through that choice.
 */
#include "platform/mirror_layout.h"

#include <algorithm>

#include "platform/console.h"

namespace trivarch {

namespace {
constexpr int kCallRows = kScreenRows - 2;
}  // namespace

int MirrorLayout::TerminalRow(int row) const {
  const int first = top + (note ? 1 : 0);
  if (row >= 1 && row <= kCallRows) {
    if (row < firstCallRow || row >= firstCallRow + callRows) return -1;
    return first + row - firstCallRow;
  }
  const int status = row - kCallRows - 1;
  if (status < 0 || status >= statusRows) return -1;
  return first + callRows + status;
}

MirrorLayout LayOutMirror(int rows, int cols, int cursorRow) {
  rows = std::max(rows, 0);
  cols = std::max(cols, 0);
  MirrorLayout layout;
  layout.cols = std::min(cols, kScreenCols);
  layout.left = std::max(0, (cols - kScreenCols) / 2);
  if (rows >= kScreenRows && cols >= kScreenCols) {
    layout.top = (rows - kScreenRows) / 2;
    return layout;
  }
  // The status rows come first, then the note, then as many of the call's rows as fit.
  layout.statusRows = std::min(rows, 2);
  layout.note = rows > 2;
  // The 3 stands for two status rows and the note: a window of 24 rows leaves 21 for the call, one
  // of 3 or fewer leaves none.
  layout.callRows = std::clamp(rows - 3, 0, kCallRows);
  const int height = layout.statusRows + (layout.note ? 1 : 0) + layout.callRows;
  layout.top = (rows - height) / 2;
  const int lastShown = layout.firstCallRow + layout.callRows - 1;
  // Scrolls just far enough to put the cursor on the last row shown: with 21 rows and the cursor
  // on 23, rows 3 to 23 show. A cursor on a status row does not scroll the view.
  if (layout.callRows > 0 && cursorRow > lastShown && cursorRow <= kCallRows)
    layout.firstCallRow = cursorRow - layout.callRows + 1;
  return layout;
}

std::string TooSmallNote(int rows, int cols) {
  return "Window too small (" + std::to_string(cols) + "x" + std::to_string(rows) +
         "): Trivarch needs 80x25";
}

}  // namespace trivarch
