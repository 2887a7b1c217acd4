// Record locks on files that several nodes share. The locks are POSIX open file
// description locks (F_OFD_SETLK): they belong to the open descriptor, not to the
// process, so two descriptors of one process exclude each other as two nodes do, a
// thread cannot drop another's lock by closing a copy, and the lock goes when the last
// copy of the descriptor is closed, also when a node is killed.
//
// A lock covers a byte range of the file; a length of 0 reaches to the end of the file
// however far it grows. The range need not hold any data yet.
#pragma once

#include <chrono>
#include <cstdint>

namespace trivarch {

enum class LockKind { kShared, kExclusive };

struct LockRange {
  std::int64_t start = 0;
  std::int64_t length = 0;  // 0 = to the end of the file, however long it gets
};

enum class LockResult { kLocked, kBusy, kFailed };

// Takes the lock on `fd`, waiting up to `limit` while another descriptor holds a lock
// that conflicts (a zero limit tries once). The wait blocks in the kernel, which hands
// over the lock the moment it is released; it never spins. kFailed (errno set) for a
// descriptor that cannot be locked at all, as a shared lock on a descriptor opened
// write-only.
LockResult LockFileRange(int fd, LockKind kind, LockRange range, std::chrono::milliseconds limit);
// Drops the lock this descriptor holds on the range.
void UnlockFileRange(int fd, LockRange range);

// Holds a lock for a scope; unlocks when it ends, unless the descriptor was closed first
// (which drops the lock anyway).
class FileLock {
 public:
  FileLock(int fd, LockKind kind, LockRange range, std::chrono::milliseconds limit);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  LockResult result() const { return result_; }
  bool locked() const { return result_ == LockResult::kLocked; }

 private:
  int fd_;
  LockRange range_;
  LockResult result_;
};

}  // namespace trivarch
