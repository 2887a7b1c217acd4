// How soon after its start a hang-up no longer kills the door. A board that loses the
// caller while the door is loading sends SIGHUP at once; until a program has blocked or
// caught it, it dies of the signal (exit 129), and the board sees a crashed door. No
// program can act before its first instruction, so the yardstick is a C program, linked
// as the door is, that installs its handler in its first constructor: the door's window
// must be no longer than that program's.
//
// For each delay after the exec (in steps of 20 us), a number of starts each get a
// SIGHUP at that delay. On a loaded machine a start may not have run at all by then:
// where it may (as root), the benchmark and the starts run under the real-time
// scheduler, so they wait for no other work. A death now and then still comes late for
// any program: the window is the longest delay at which at least half the starts died,
// and the deaths are counted as well.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "tests/support/board.h"

namespace trivarch::testing {
namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr std::chrono::microseconds kStep{20};
constexpr std::chrono::microseconds kLongest{2000};
constexpr int kStartsPerDelay = 20;

// True while this thread runs under the real-time scheduler (see RealTimeScope).
bool& RealTime() {
  static bool on = false;
  return on;
}

// The benchmark's thread under SCHED_FIFO while it lives, where that is allowed.
class RealTimeScope {
 public:
  RealTimeScope() {
    const sched_param priority{.sched_priority = 1};
    RealTime() = ::sched_getparam(0, &before_) == 0 && (policy_ = ::sched_getscheduler(0)) >= 0 &&
                 ::sched_setscheduler(0, SCHED_FIFO, &priority) == 0;
  }
  ~RealTimeScope() {
    if (RealTime()) ::sched_setscheduler(0, policy_, &before_);
    RealTime() = false;
  }
  RealTimeScope(const RealTimeScope&) = delete;
  RealTimeScope& operator=(const RealTimeScope&) = delete;

 private:
  sched_param before_{};
  int policy_ = SCHED_OTHER;
};

// Starts `binary` (its output to /dev/null), sends SIGHUP `delay` after the exec, and
// says whether the signal killed it.
bool DiesOfHangupAfter(const std::string& binary, std::chrono::microseconds delay) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_RDWR, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  if (RealTime()) {
    const sched_param priority{.sched_priority = 1};
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSCHEDULER);
    posix_spawnattr_setschedpolicy(&attributes, SCHED_FIFO);
    posix_spawnattr_setschedparam(&attributes, &priority);
  }
  char* argv[] = {const_cast<char*>(binary.c_str()), nullptr};
  pid_t pid = -1;
  // posix_spawn returns once the child has exec'd: the delay counts from there.
  const int failed = posix_spawn(&pid, binary.c_str(), &actions, &attributes, argv, environ);
  const auto started = SteadyClock::now();
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (failed != 0) return false;
  while (SteadyClock::now() - started < delay) {
  }
  ::kill(pid, SIGHUP);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
  }
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP;
}

// The longest delay at which at least half the starts died, in microseconds (-1 when
// none did), the longest at which any died, and the deaths of all starts.
struct Window {
  double halfDyingUs = -1;
  double lastDeathUs = -1;
  int deaths = 0;
  int starts = 0;
};

Window MeasureWindow(const std::string& binary) {
  Window window;
  for (auto delay = std::chrono::microseconds{0}; delay <= kLongest; delay += kStep) {
    int deaths = 0;
    for (int start = 0; start < kStartsPerDelay; ++start)
      deaths += DiesOfHangupAfter(binary, delay) ? 1 : 0;
    const auto us = static_cast<double>(delay.count());
    if (deaths > 0) window.lastDeathUs = us;
    if (2 * deaths >= kStartsPerDelay) window.halfDyingUs = us;
    window.deaths += deaths;
    window.starts += kStartsPerDelay;
  }
  return window;
}

void BM_HangupWindowAfterExec(benchmark::State& state, const std::string& binary) {
  Window window;
  const RealTimeScope realTime;
  for (auto _ : state) window = MeasureWindow(binary);
  state.counters["real_time"] = RealTime() ? 1 : 0;
  state.counters["window_us"] = window.halfDyingUs;
  state.counters["last_death_us"] = window.lastDeathUs;
  state.counters["deaths"] = window.deaths;
  state.counters["starts"] = window.starts;
}
BENCHMARK_CAPTURE(BM_HangupWindowAfterExec, door, DoorBinary())
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HangupWindowAfterExec, c_program_first_constructor,
                  std::string(TRIVARCH_HANGUP_PROBE))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace trivarch::testing
