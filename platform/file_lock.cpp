#include "platform/file_lock.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace trivarch {
namespace {

using Clock = std::chrono::steady_clock;

struct flock Describe(short type, LockRange range) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(range.start);
  lock.l_len = static_cast<off_t>(range.length);
  lock.l_pid = 0;  // required for open file description locks
  return lock;
}

timespec ToTimespec(std::chrono::nanoseconds span) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(span);
  return {static_cast<time_t>(seconds.count()), static_cast<long>((span - seconds).count())};
}

// A blocked F_OFD_SETLKW is woken by the kernel the moment the holder lets go, so a
// waiting node takes the lock within microseconds and in no fixed steps. Its only way
// out before then is a signal: a real-time signal that nothing else in the door uses,
// sent by a timer to the waiting thread alone, whose handler does nothing but end the
// wait (no SA_RESTART) so the limit can be checked.
int WaitLimitSignal() { return SIGRTMIN + 3; }

void InterruptWait(int /*signal*/) {}

bool WaitLimitHandlerInstalled() {
  static const bool installed = [] {
    struct sigaction action {};
    action.sa_handler = InterruptWait;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    return sigaction(WaitLimitSignal(), &action, nullptr) == 0;
  }();
  return installed;
}

// The timer of one wait: it fires at the limit and again every few milliseconds after
// it, so a signal that lands just before the thread enters the wait is followed by one
// that ends it. The signal is unblocked for this thread while the timer lives.
class WaitLimitTimer {
 public:
  explicit WaitLimitTimer(std::chrono::nanoseconds limit) {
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
    if (!armed_) Release();
  }
  ~WaitLimitTimer() {
    if (armed_) Release();
  }
  WaitLimitTimer(const WaitLimitTimer&) = delete;
  WaitLimitTimer& operator=(const WaitLimitTimer&) = delete;

  bool armed() const { return armed_; }

 private:
  void Release() {
    timer_delete(timer_);
    pthread_sigmask(SIG_SETMASK, &restore_, nullptr);
  }

  timer_t timer_{};
  sigset_t restore_{};
  bool armed_ = false;
};

// Without a timer (none to be had) the wait tries again after short sleeps, growing
// from 1 ms to 20 ms: it never spins, but may notice a release late.
LockResult WaitBySleeping(int fd, struct flock& lock, Clock::time_point deadline) {
  std::chrono::milliseconds step{1};
  for (;;) {
    if (fcntl(fd, F_OFD_SETLK, &lock) == 0) return LockResult::kLocked;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EACCES) return LockResult::kFailed;
    const Clock::time_point now = Clock::now();
    if (now >= deadline) return LockResult::kBusy;
    timespec pause = ToTimespec(std::min<Clock::duration>(step, deadline - now));
    while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
    step = std::min(step * 2, std::chrono::milliseconds{20});
  }
}

}  // namespace

LockResult LockFileRange(int fd, LockKind kind, LockRange range, std::chrono::milliseconds limit) {
  struct flock lock = Describe(kind == LockKind::kShared ? F_RDLCK : F_WRLCK, range);
  const Clock::time_point deadline = Clock::now() + limit;
  while (fcntl(fd, F_OFD_SETLK, &lock) != 0) {
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EACCES) return LockResult::kFailed;
    if (limit.count() <= 0) return LockResult::kBusy;
    WaitLimitTimer timer(limit);
    if (!timer.armed()) return WaitBySleeping(fd, lock, deadline);
    for (;;) {
      if (fcntl(fd, F_OFD_SETLKW, &lock) == 0) return LockResult::kLocked;
      if (errno != EINTR) return LockResult::kFailed;
      if (Clock::now() >= deadline) return LockResult::kBusy;
    }
  }
  return LockResult::kLocked;
}

void UnlockFileRange(int fd, LockRange range) {
  struct flock lock = Describe(F_UNLCK, range);
  fcntl(fd, F_OFD_SETLK, &lock);
}

FileLock::FileLock(int fd, LockKind kind, LockRange range, std::chrono::milliseconds limit)
    : fd_(fd), range_(range), result_(LockFileRange(fd, kind, range, limit)) {}

FileLock::~FileLock() {
  if (locked()) UnlockFileRange(fd_, range_);
}

}  // namespace trivarch
