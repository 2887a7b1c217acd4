// Putting the caller's screen back after the sysop has had it.
#include "door/interruption.h"

#include "door/door_input.h"
#include "door/door_output.h"

namespace trivarch {

SysopConsole::Interruption::Interruption(DoorOutput& output, DoorState& state)
    : row(state.CursorRow), col(state.CursorCol), lastInput(state.LastInput) {
  output.SaveScreen(screen);
}

void SysopConsole::Interruption::Resume(DoorOutput& output, DoorInput& input,
                                        DoorState& state) const {
  input.PressEnter();
  output.RestoreScreen(screen);
  state.CursorRow = row;
  state.CursorCol = col;
  output.DoorPrint("", {.row = row, .col = col});
  state.LastInput = lastInput;
}

}  // namespace trivarch
