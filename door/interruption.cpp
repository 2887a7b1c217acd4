// Putting the caller's screen back after the sysop has had it.
#include "door/interruption.h"

#include "door/door_input.h"
#include "door/door_output.h"

namespace trivarch {

// Copies the cursor and LastInput by value, because a GetInput run during the interruption clears
// LastInput. Construct it before anything is drawn over the caller's screen.
SysopConsole::Interruption::Interruption(DoorOutput& output, const CallerCursor& cursor,
                                         const TypingState& typing)
    : row(cursor.CursorRow), col(cursor.CursorCol), lastInput(typing.LastInput) {
  output.SaveScreen(screen);
}

void SysopConsole::Interruption::Resume(DoorOutput& output, DoorInput& input, CallerCursor& cursor,
                                        TypingState& typing) const {
  // Must come before the restores below: whatever it prints, or changes in the cursor or
  // LastInput, they then overwrite.
  input.PressEnter();
  output.RestoreScreen(screen);
  cursor.CursorRow = row;
  cursor.CursorCol = col;
  output.DoorPrint("", {.row = row, .col = col});
  typing.LastInput = lastInput;
}

}  // namespace trivarch
