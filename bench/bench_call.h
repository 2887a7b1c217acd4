// The start every benchmark shares: a board in a fresh directory and a caller who has
// reached the main menu, on a pty as COM1 unless a benchmark names another line.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/board.h"
#include "tests/support/door_process.h"

namespace trivarch::testing {

// False (with the benchmark marked as failed) when the call did not reach the menu.
// A socket handed over is named in DOOR32.SYS (telnet); a connection to the caller's
// side has DOOR32.SYS name none.
inline bool CallReachesMenu(benchmark::State& state, TempDir& dir, DoorProcess& door,
                            LineKind line = LineKind::kComPty) {
  if (line == LineKind::kHandleSocket) {
    SetUpDoor32Board(dir, "2", std::to_string(kDoor32Handle));
  } else if (line == LineKind::kConnect) {
    SetUpDoor32Board(dir, "2", "-1");
  } else {
    SetUpBoard(dir);
  }
  if (door.Start(dir, CallOn(line)) && WalkToMenu(door)) return true;
  state.SkipWithError(door.Report().c_str());
  return false;
}

inline std::string ProcFile(pid_t pid, const char* name) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// utime + stime from /proc/<pid>/stat, in milliseconds (the kernel counts clock ticks).
inline double CpuMs(pid_t pid) {
  const std::string stat = ProcFile(pid, "stat");
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string skip;
  for (int field = 3; field < 14; ++field) fields >> skip;  // state .. cmajflt
  long utime = 0;
  long stime = 0;
  fields >> utime >> stime;
  return 1000.0 * static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

}  // namespace trivarch::testing
