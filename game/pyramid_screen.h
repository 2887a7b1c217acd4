// The ranking pyramid on the caller's screen: the frame of 28 cells on rows 1 to 15,
// each player's label in their cell in the colour of their row, the top cell blinking.
#pragma once

#include "door/door_output.h"
#include "records/roster.h"
#include "settings/settings.h"

namespace trivarch {

// Colour of the labels of a pyramid row (1..7).
int PyramidRowColour(int row);

// Draws on ScreenBackground, which comes back brought into 0..7 and stays so.
void ShowPyramid(DoorOutput& output, const Roster& roster, GameSettings& settings);

}  // namespace trivarch
