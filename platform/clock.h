// Time of day, the date and waiting. The door never spins: every wait blocks, either
// for a number of seconds or until one of a set of descriptors has input.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace trivarch {

struct LocalTime {
  int year = 1995, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;

  // hours x 3600 + minutes x 60 + seconds (0..86399).
  std::int32_t SecondsOfDay() const { return hour * 3600 + minute * 60 + second; }
  int MinuteOfDay() const { return hour * 60 + minute; }
  std::string HhMm() const;      // "09:30"
  std::string HhMmSs() const;    // "09:30:00"
  std::string MmDdYyyy() const;  // "01-15-1995"
};

// The machine's offset from UTC in minutes at a local time (daylight saving included),
// for time stamps that must say which local time they are.
int UtcOffsetMinutes(const LocalTime& local);

class Clock {
 public:
  virtual ~Clock() = default;

  virtual LocalTime Now() = 0;

  // Milliseconds on a clock that never goes back and never jumps: every elapsed time
  // (idle time, time limits, minutes in the door, waits) is measured on it, so a
  // daylight-saving fall-back or an NTP step of the time of day changes none of them.
  virtual std::int64_t MonotonicMs() = 0;

  // Blocks until one of `fds` is readable (or has hung up) or `timeoutMs` has passed;
  // a negative timeout waits without limit. Returns true when a descriptor woke it.
  virtual bool WaitForInput(std::span<const int> fds, int timeoutMs) = 0;

  // Sleeps for `ms` milliseconds.
  virtual void Sleep(int ms) = 0;

  // The DOS program's "wait n seconds" is n x 18 ticks of the 18.2065 Hz tick counter.
  static int TicksToMs(int ticks) {
    return static_cast<int>(std::lround(ticks * 1000.0 / 18.2065));
  }
};

// The machine's clock: local time from the C library, waits in poll(2)/nanosleep.
class RealClock : public Clock {
 public:
  LocalTime Now() override;
  std::int64_t MonotonicMs() override;
  bool WaitForInput(std::span<const int> fds, int timeoutMs) override;
  void Sleep(int ms) override;
};

// A clock for tests: time moves only when the code under test waits, and then at once.
// Scheduled actions (a key arriving after 31 seconds, say) run when time reaches them,
// and a wait for input ends early at that moment, as a real wait would when the key
// arrives. Waiting moves the time of day and the monotonic reading together; Set and
// StepTimeOfDay move the time of day alone, as a sysop or NTP setting the clock does.
class ManualClock : public Clock {
 public:
  explicit ManualClock(LocalTime start = {});

  LocalTime Now() override;
  std::int64_t MonotonicMs() override { return nowMs_; }
  bool WaitForInput(std::span<const int> fds, int timeoutMs) override;
  void Sleep(int ms) override;

  // The time of day becomes `time`; the monotonic reading goes on unchanged.
  void Set(LocalTime time);
  // The time of day jumps by `ms` (negative: back), the monotonic reading does not.
  void StepTimeOfDay(std::int64_t ms) { baseMs_ += ms; }
  void Advance(std::int64_t ms);
  // Runs `action` once time has advanced `delayMs` beyond now.
  void After(std::int64_t delayMs, std::function<void()> action);

  // Total milliseconds spent in Sleep/WaitForInput (what a real caller would wait).
  std::int64_t waitedMs() const { return waitedMs_; }
  // The waits for input so far: each is a wake-up of a real door.
  int waits() const { return waits_; }
  // Guards tests against a loop that waits forever: a wait without limit and nothing
  // scheduled throws instead of hanging.
  struct NothingToWaitFor : std::exception {};

 private:
  void RunDue();
  std::int64_t baseMs_ = 0;  // local time of day, in ms since the epoch, at monotonic 0
  std::int64_t nowMs_ = 0;   // the monotonic reading
  std::int64_t waitedMs_ = 0;
  int waits_ = 0;
  struct Scheduled {
    std::int64_t atMs;
    std::function<void()> action;
  };
  std::vector<Scheduled> scheduled_;
};

}  // namespace trivarch
