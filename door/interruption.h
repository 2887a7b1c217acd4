// What the sysop's shell and chat interrupt: the screen, the caller's cursor and the
// input in progress, all put back when the sysop is done.
#pragma once

#include <string>

#include "door/door.h"

namespace trivarch {

struct Door::Interruption {
  explicit Interruption(Door& door);
  void Resume(Door& door) const;

  Console::Screen screen;
  int row, col;
  std::string lastInput;
};

}  // namespace trivarch
