// What the sysop's shell and chat interrupt: the screen, the caller's cursor and the
// input in progress, all put back when the sysop is done.
#pragma once

#include <string>

#include "door/sysop_console.h"

namespace trivarch {

struct SysopConsole::Interruption {
  Interruption(DoorOutput& output, const CallerCursor& cursor, const TypingState& typing);
  void Resume(DoorOutput& output, DoorInput& input, CallerCursor& cursor,
              TypingState& typing) const;

  Console::Screen screen;
  int row, col;
  std::string lastInput;
};

}  // namespace trivarch
