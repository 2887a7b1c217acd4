#include "platform/file_lock.h"

#include <fcntl.h>
#include <time.h>

#include <algorithm>
#include <cerrno>

namespace trivarch {
namespace {

struct flock Describe(short type, LockRange range) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(range.start);
  lock.l_len = static_cast<off_t>(range.length);
  lock.l_pid = 0;  // required for open file description locks
  return lock;
}

// F_OFD_SETLKW has no time limit of its own, and interrupting it needs a signal (an
// alarm the door's own signal handling would have to share), so a wait is a try again
// after a short sleep. Locks are held for milliseconds, so the steps start at 1 ms and
// grow to 20 ms: a waiting node wakes at most 50 times a second and never spins.
void SleepFor(std::chrono::milliseconds step) {
  timespec ts{static_cast<time_t>(step.count() / 1000),
              static_cast<long>((step.count() % 1000) * 1000000)};
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

}  // namespace

LockResult LockFileRange(int fd, LockKind kind, LockRange range, std::chrono::milliseconds limit) {
  struct flock lock = Describe(kind == LockKind::kShared ? F_RDLCK : F_WRLCK, range);
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + limit;
  std::chrono::milliseconds step{1};
  for (;;) {
    if (fcntl(fd, F_OFD_SETLK, &lock) == 0) return LockResult::kLocked;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EACCES) return LockResult::kFailed;
    const Clock::time_point now = Clock::now();
    if (now >= deadline) return LockResult::kBusy;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
    SleepFor(std::min(step, left + std::chrono::milliseconds{1}));
    step = std::min(step * 2, std::chrono::milliseconds{20});
  }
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
