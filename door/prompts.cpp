// The two pause prompts on the caller's bottom row.
#include <string>

#include "door/door.h"
#include "platform/text.h"

namespace trivarch {

void Door::PressEnter() {
  if (state.CursorRow == 23) NewLines(1);
  const int row = state.CursorRow, col = state.CursorCol;
  if (caller.UsesAnsi()) {
    ClearToEol(23, 1, 0);
    DoorPrint(" Press (%}ENTER}) to Continue ",
              {.fg = 12, .row = 23, .centre = true, .markup = true});
  } else {
    if (state.CursorRow < 23) NewLines(1);
    DoorPrint(std::string(27, ' ') + " Press (ENTER) to Continue ", {.fg = 15});
  }
  state.NoNewLineOnce = true;
  GetInput({.maxLen = 80, .promptFg = 11});
  if (caller.UsesAnsi()) {
    ClearToEol(23, 1, 0);
    state.CursorRow = row;
    state.CursorCol = col;
  }
}

bool Door::PressEnterOrExit() {
  if (state.CursorRow == 23) {
    NewLines(1);
  } else {
    ClearToEol(23, 1, 0);
  }
  const int row = state.CursorRow, col = state.CursorCol;
  if (caller.UsesAnsi()) {
    DoorPrint(" Press (%}ENTER}) to Continue or (%}E}) to Exit ",
              {.fg = 12, .row = 23, .centre = true, .markup = true});
  } else {
    if (state.CursorRow < 23) NewLines(1);
    DoorPrint(std::string(20, ' ') + "Press (ENTER) to Continue or (E) to Exit",
              {.fg = 15, .newLine = true});
  }
  state.NoNewLineOnce = true;
  const std::string reply =
      GetInput({.maxLen = 1, .echoFg = 10, .autoReturn = true, .promptFg = 11});
  if (caller.UsesAnsi()) {
    ClearToEol(23, 1, 0);
    state.CursorRow = row;
    state.CursorCol = col;
  }
  return UpperCase(reply) == "E";
}

}  // namespace trivarch
