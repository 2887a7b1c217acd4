#include "platform/file_lock.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/wait_limit_timer.h"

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
    // A blocked F_OFD_SETLKW is woken by the kernel the moment the holder lets go, so a
    // waiting node takes the lock within microseconds; the timer ends it at the limit.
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
