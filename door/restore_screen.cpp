// Putting a saved screen back on both sides, run by run of one colour.
#include "door/door_output.h"

namespace trivarch {

void DoorOutput::RestoreScreen(const Console::Screen& screen) {
  ClearScreen(0);
  for (int row = 1; row <= 23; ++row) {
    // Cells of one colour go out as one run; where the colour changes, the run so far
    // is shown and the changed cell by itself, and the next run goes on in its colour.
    std::string run;
    int fg = -1, bg = 0;
    bool blink = false;
    for (int col = 1; col <= 80; ++col) {
      const Cell cell = screen[(row - 1) * Console::kCols + (col - 1)];
      const int cellFg = cell.attr & 15, cellBg = (cell.attr >> 4) & 7;
      const bool cellBlink = cell.attr >= 128;
      if (fg >= 0 && (cellFg != fg || cellBg != bg || cellBlink != blink)) {
        DoorPrint(run, {.fg = fg, .bg = bg, .blink = blink});
        run.clear();
        DoorPrint(std::string(1, static_cast<char>(cell.ch)),
                  {.fg = cellFg, .bg = cellBg, .blink = cellBlink});
      } else {
        run.push_back(static_cast<char>(cell.ch));
      }
      fg = cellFg;
      bg = cellBg;
      blink = cellBlink;
    }
    DoorPrint(run, {.fg = fg, .bg = bg, .blink = blink, .newLine = row < 23});
  }
}

}  // namespace trivarch
