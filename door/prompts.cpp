// The two pause prompts on the caller's bottom row.
#include <string>

#include "door/call_time.h"
#include "door/door_input.h"
#include "door/door_output.h"
#include "platform/text.h"

namespace trivarch {

void DoorInput::PressEnter() {
  // On row 23 the screen first moves up a line, so the prompt does not overwrite the text there;
  // the cursor then counts as row 23, column 1.
  if (cursor_.CursorRow == 23) output_.NewLines(1);
  // Taken before ClearToEol, which leaves the cursor of a remote caller on the row it cleared.
  const int row = cursor_.CursorRow, col = cursor_.CursorCol;
  if (caller_.UsesAnsi()) {
    output_.ClearToEol(23, 1, 0);
    output_.DoorPrint(" Press (%}ENTER}) to Continue ",
                      {.fg = 12, .row = 23, .centre = true, .markup = true});
  } else {
    // Without ANSI nothing places the text. From row 23 the line break was already made above, so
    // the prompt starts on a new line either way.
    if (cursor_.CursorRow < 23) output_.NewLines(1);
    output_.DoorPrint(std::string(27, ' ') + " Press (ENTER) to Continue ", {.fg = 15});
  }
  typing_.NoNewLineOnce = true;
  GetInput({.maxLen = 80, .promptFg = 11});
  if (caller_.UsesAnsi()) {
    output_.ClearToEol(23, 1, 0);
    cursor_.CursorRow = row;
    cursor_.CursorCol = col;
  }
}

bool DoorInput::PressEnterOrExit() {
  if (cursor_.CursorRow == 23) {
    output_.NewLines(1);
  } else {
    output_.ClearToEol(23, 1, 0);
  }
  const int row = cursor_.CursorRow, col = cursor_.CursorCol;
  if (caller_.UsesAnsi()) {
    output_.DoorPrint(" Press (%}ENTER}) to Continue or (%}E}) to Exit ",
                      {.fg = 12, .row = 23, .centre = true, .markup = true});
  } else {
    if (cursor_.CursorRow < 23) output_.NewLines(1);
    output_.DoorPrint(std::string(20, ' ') + "Press (ENTER) to Continue or (E) to Exit",
                      {.fg = 15, .newLine = true});
  }
  typing_.NoNewLineOnce = true;
  const std::string reply =
      GetInput({.maxLen = 1, .echoFg = 10, .autoReturn = true, .promptFg = 11});
  if (caller_.UsesAnsi()) {
    output_.ClearToEol(23, 1, 0);
    cursor_.CursorRow = row;
    cursor_.CursorCol = col;
  }
  // An empty reply or another key means go on; a small e counts as well. ShowFile stops its
  // listing on true.
  return UpperCase(reply) == "E";
}

}  // namespace trivarch
