// Where the 80 x 25 local screen goes in the sysop's terminal window. A window at least
// that large shows it centred. A smaller one (80 x 24 is a common default) keeps the
// two status rows in view at the foot of the picture, shows as many of the call's rows
// above them as fit, following the cursor, and gives its top row to a note saying that
// the window is too small: the sysop never loses the status line.
#pragma once

#include <string>

namespace trivarch {

struct MirrorLayout {
  int top = 0, left = 0;  // terminal row and column (from 0) of the picture's corner
  bool note = false;      // the picture starts with the too-small note
  int firstCallRow = 1;   // the first of the call's rows 1-23 shown
  int callRows = 23;      // how many of them are shown
  int statusRows = 2;     // how many of rows 24 and 25 are shown, 24 first
  int cols = 80;          // how many of the 80 columns are shown

  // The terminal row (from 0) that shows screen row `row`, or -1 when none does.
  int TerminalRow(int row) const;
};

// The layout for a window of `rows` x `cols`, with the screen's cursor on `cursorRow`.
MirrorLayout LayOutMirror(int rows, int cols, int cursorRow);

// The note's text for a window of `rows` x `cols`.
std::string TooSmallNote(int rows, int cols);

}  // namespace trivarch
