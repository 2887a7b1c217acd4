// The start every benchmark shares: a board in a fresh directory and a caller who has
// reached the main menu, on a pty as COM1 unless a benchmark names another line.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/board.h"
#include "tests/support/door_process.h"

namespace trivarch::testing {

// Milliseconds from one moment to another, as the benchmarks' counters give them.
inline double MsFrom(SteadyTime from, SteadyTime to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// Milliseconds from a moment to now.
inline double MsSince(SteadyTime from) { return MsFrom(from, std::chrono::steady_clock::now()); }

// What a benchmark runs on the caller's line: the door, or the floor beside it (a C door
// in poll() that the benchmark builds, bench/floor/floor_door.c), so that every figure
// can be read as a distance from the least a door can cost on that line.
enum class Subject { kTrivarch, kFloor };

inline std::string SubjectBinary(Subject subject) {
  return subject == Subject::kFloor ? TRIVARCH_FLOOR_DOOR : DoorBinary();
}

// The line a benchmark runs on; `tcp`: a handed-over socket is a loopback TCP
// connection, as a telnet board's is.
struct BenchLine {
  BenchLine() = default;
  // A line kind alone is a line: benchmarks name their line by its kind.
  BenchLine(LineKind kind, bool tcp = false)  // NOLINT(google-explicit-constructor)
      : kind(kind), tcp(tcp) {}
  LineKind kind = LineKind::kComPty;
  bool tcp = false;
};

// Starts a call on the board in `dir`, set up for the line: a socket handed over is
// named in DOOR32.SYS (telnet); a connection to the caller's side has DOOR32.SYS name
// none.
inline bool StartCall(TempDir& dir, DoorProcess& door, BenchLine line, Subject subject) {
  if (line.kind == LineKind::kHandleSocket) {
    SetUpDoor32Board(dir, "2", std::to_string(kDoor32Handle));
  } else if (line.kind == LineKind::kConnect) {
    SetUpDoor32Board(dir, "2", "-1");
  } else {
    SetUpBoard(dir);
  }
  DoorLaunch launch = CallOn(line.kind, SubjectBinary(subject));
  launch.tcp = line.tcp;
  return door.Start(dir, launch);
}

// False (with the benchmark marked as failed) when the call did not reach the menu: the
// door's new caller walks to it, the floor shows it at once.
inline bool CallReachesMenu(benchmark::State& state, TempDir& dir, DoorProcess& door,
                            BenchLine line = {}, Subject subject = Subject::kTrivarch) {
  if (StartCall(dir, door, line, subject) &&
      (subject == Subject::kFloor ? door.Expect(kMenuPrompt) : WalkToMenu(door)))
    return true;
  state.SkipWithError(door.Report().c_str());
  return false;
}

inline std::string ProcFile(pid_t pid, const char* name) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The process's time on a CPU in milliseconds: from the scheduler's count in
// nanoseconds where the kernel keeps one, else utime + stime from /proc/<pid>/stat
// (counted in clock ticks, 10 ms each).
inline double CpuMs(pid_t pid) {
  std::istringstream scheduled(ProcFile(pid, "schedstat"));
  double onCpuNs = 0;
  if (scheduled >> onCpuNs) return onCpuNs / 1e6;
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
