// A limit on a system call that blocks in the kernel (a lock wait, a read of a file on
// a hung file system). The call's only way out before it completes is a signal: a
// real-time signal that nothing else in the door uses, sent by a timer to the calling
// thread alone, whose handler does nothing but end the call with EINTR (no SA_RESTART)
// so the caller can check its limit.
#pragma once

#include <signal.h>
#include <time.h>

#include <chrono>

namespace trivarch {

timespec ToTimespec(std::chrono::nanoseconds span);

// The timer of one wait: it fires at the limit and again every few milliseconds after
// it, so a signal that lands just before the thread enters the call is followed by one
// that ends it. The signal is unblocked for this thread while the timer lives.
class WaitLimitTimer {
 public:
  explicit WaitLimitTimer(std::chrono::nanoseconds limit);
  ~WaitLimitTimer();
  WaitLimitTimer(const WaitLimitTimer&) = delete;
  WaitLimitTimer& operator=(const WaitLimitTimer&) = delete;

  // False when no timer could be had: the call then has no way out but its own.
  bool armed() const { return armed_; }

 private:
  void Release();

  timer_t timer_{};
  sigset_t restore_{};
  bool armed_ = false;
};

}  // namespace trivarch
