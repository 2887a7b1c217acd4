/*
 * Keeps a timer aimed at the constructing thread for as long as the object lives. The handler is
 * installed before the timer exists, because the signal's default action would end the process.
 * The signal mask belongs to a thread, so the object must be destroyed on the thread that built
 * it.
 */
#include "platform/wait_limit_timer.h"

#include <pthread.h>
#include <unistd.h>

namespace trivarch {
namespace {

int WaitLimitSignal() { return SIGRTMIN + 3; }

void InterruptWait(int /*signal*/) {}

bool WaitLimitHandlerInstalled() {
  // Runs once per process, and its result, failure included, is kept for later timers.
  static const bool installed = [] {
    struct sigaction action {};
    action.sa_handler = InterruptWait;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    return sigaction(WaitLimitSignal(), &action, nullptr) == 0;
  }();
  return installed;
}

}  // namespace

timespec ToTimespec(std::chrono::nanoseconds span) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(span);
  return {static_cast<time_t>(seconds.count()), static_cast<long>((span - seconds).count())};
}

WaitLimitTimer::WaitLimitTimer(std::chrono::nanoseconds limit) {
  if (!WaitLimitHandlerInstalled()) return;
  sigevent event{};
  event.sigev_notify = SIGEV_THREAD_ID;
  event.sigev_signo = WaitLimitSignal();
  event._sigev_un._tid = ::gettid();  // glibc names no field for the thread
  if (timer_create(CLOCK_MONOTONIC, &event, &timer_) != 0) return;
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, WaitLimitSignal());
  pthread_sigmask(SIG_UNBLOCK, &only, &restore_);
  constexpr std::chrono::milliseconds kRepeat{5};
  const itimerspec when{.it_interval = ToTimespec(kRepeat), .it_value = ToTimespec(limit)};
  armed_ = timer_settime(timer_, 0, &when, nullptr) == 0;
  // The timer exists and the mask has changed by now, so both are undone here; the destructor
  // skips an unarmed object.
  if (!armed_) Release();
}

WaitLimitTimer::~WaitLimitTimer() {
  if (armed_) Release();
}

void WaitLimitTimer::Release() {
  timer_delete(timer_);
  pthread_sigmask(SIG_SETMASK, &restore_, nullptr);
}

}  // namespace trivarch
