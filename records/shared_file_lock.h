// The locks the door takes on the files every node shares (the roster, the question
// pointer): a record lock held for one read-modify-write, a few milliseconds, never
// across the caller's input. A lock that cannot be had within the wait is a BasicError
// (permission denied, at the operation's place) naming the file, the reason and the
// operation; the program is told first (`busy`), so that a door tells its caller
// politely before the error ends the call.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "platform/file_lock.h"
#include "records/roster_lock.h"

namespace trivarch {

struct SharedLockOptions {
  std::chrono::milliseconds wait = kRosterLockWait;
  // Run with the lock held, named by the operation ("register", "exchange", ...): lets
  // a test hold one node inside the lock while another tries its turn.
  std::function<void(std::string_view operation)> insideLock;
  // Run as the lock is let go: lets a test see what the node did while it held it.
  std::function<void(std::string_view operation)> lockReleased;
  // Run when the lock cannot be had, with what the error will name, before it is thrown.
  std::function<void(const std::string& detail)> busy;
};

class SharedFileLock {
 public:
  SharedFileLock(int fd, LockKind kind, const SharedLockOptions& options, int place,
                 std::string_view path, std::string_view operation,
                 LockRange range = kRosterLockRange);
  ~SharedFileLock();
  SharedFileLock(const SharedFileLock&) = delete;
  SharedFileLock& operator=(const SharedFileLock&) = delete;

 private:
  // Outlives the lock: the roster's or the question bank's own options.
  const SharedLockOptions& options_;
  std::string_view operation_;  // a literal naming the operation
  FileLock lock_;
};

}  // namespace trivarch
