// The two pause prompts on the caller's bottom row.
#include <string>

#include "door/call_time.h"
#include "door/door_input.h"
#include "door/door_output.h"
#include "platform/text.h"

namespace trivarch {

void DoorInput::PressEnter() {
  if (state_.CursorRow == 23) output_.NewLines(1);
  const int row = state_.CursorRow, col = state_.CursorCol;
  if (caller_.UsesAnsi()) {
    output_.ClearToEol(23, 1, 0);
    output_.DoorPrint(" Press (%}ENTER}) to Continue ",
                      {.fg = 12, .row = 23, .centre = true, .markup = true});
  } else {
    if (state_.CursorRow < 23) output_.NewLines(1);
    output_.DoorPrint(std::string(27, ' ') + " Press (ENTER) to Continue ", {.fg = 15});
  }
  state_.NoNewLineOnce = true;
  GetInput({.maxLen = 80, .promptFg = 11});
  if (caller_.UsesAnsi()) {
    output_.ClearToEol(23, 1, 0);
    state_.CursorRow = row;
    state_.CursorCol = col;
  }
}

bool DoorInput::PressEnterOrExit() {
  if (state_.CursorRow == 23) {
    output_.NewLines(1);
  } else {
    output_.ClearToEol(23, 1, 0);
  }
  const int row = state_.CursorRow, col = state_.CursorCol;
  if (caller_.UsesAnsi()) {
    output_.DoorPrint(" Press (%}ENTER}) to Continue or (%}E}) to Exit ",
                      {.fg = 12, .row = 23, .centre = true, .markup = true});
  } else {
    if (state_.CursorRow < 23) output_.NewLines(1);
    output_.DoorPrint(std::string(20, ' ') + "Press (ENTER) to Continue or (E) to Exit",
                      {.fg = 15, .newLine = true});
  }
  state_.NoNewLineOnce = true;
  const std::string reply =
      GetInput({.maxLen = 1, .echoFg = 10, .autoReturn = true, .promptFg = 11});
  if (caller_.UsesAnsi()) {
    output_.ClearToEol(23, 1, 0);
    state_.CursorRow = row;
    state_.CursorCol = col;
  }
  return UpperCase(reply) == "E";
}

}  // namespace trivarch
