/*
 * Prints the frame line by line and then lays the label of each ranked place over it; the frame
 * has to come first, or it would overwrite the labels.
 */
#include "game/pyramid_screen.h"

#include <array>

#include "records/pyramid_layout.h"

namespace trivarch {

int PyramidRowColour(int row) {
  // Entry 0 is filler so that a row indexes the table directly: row 1 gives 12, row 7 gives 7.
  static constexpr std::array<int, kPyramidRows + 1> kColours = {0, 12, 15, 11, 10, 13, 14, 7};
  return kColours[row];
}

void ShowPyramid(DoorOutput& output, const Roster& roster, GameSettings& settings) {
  // Stored before bg is taken, so frame and labels share the background that ClearScreen returned.
  settings.ScreenBackground = static_cast<int16>(output.ClearScreen(settings.ScreenBackground));
  const int bg = settings.ScreenBackground;

  for (int line = 1; line <= kPyramidFrameLines; ++line)
    output.DoorPrint(PyramidFrameLine(line),
                     {.fg = 7, .bg = bg, .row = line, .col = 1, .centre = line > 1});

  for (int place = 1; place <= kPyramidPlaces; ++place) {
    const int row = PyramidRowOfPlace(place);
    output.DoorPrint(roster.PyramidLabel(place), {.fg = PyramidRowColour(row),
                                                  .bg = bg,
                                                  .blink = place == 1,
                                                  .row = LabelScreenRow(row),
                                                  .col = LabelColumn(place)});
  }
}

}  // namespace trivarch
