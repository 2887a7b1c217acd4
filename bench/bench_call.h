// The start every benchmark shares: a board in a fresh directory and a caller on a pty
// as COM1 who has reached the main menu.
#pragma once

#include <benchmark/benchmark.h>

#include "tests/support/board.h"
#include "tests/support/door_process.h"

namespace trivarch::testing {

// False (with the benchmark marked as failed) when the call did not reach the menu.
inline bool CallReachesMenu(benchmark::State& state, TempDir& dir, DoorProcess& door) {
  SetUpBoard(dir);
  if (door.Start(dir, CallOn(LineKind::kComPty)) && WalkToMenu(door)) return true;
  state.SkipWithError(door.Report().c_str());
  return false;
}

}  // namespace trivarch::testing
