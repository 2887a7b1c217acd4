// The locks the door takes on the files every node shares (the roster, the question
// pointer): a record lock held for one read-modify-write, a few milliseconds, never
// across the caller's input. A node that cannot get the lock within the wait tells its
// caller politely and ends through the error trap, so the sysop finds it in TESSEL.ERR.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "door/door.h"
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
};

// What the caller reads when the lock cannot be had.
inline constexpr std::string_view kBusyLine =
    "The game is busy on another node; please try again in a few minutes.";

class SharedFileLock {
 public:
  SharedFileLock(Door& door, int fd, LockKind kind, const SharedLockOptions& options, int place,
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
