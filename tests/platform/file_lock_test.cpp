// Record locks between descriptors: two descriptors of one process exclude each other
// as two nodes do, ranges and kinds combine as shared files need, and closing a
// descriptor drops its lock. A wait ends when the holder lets go, or at its limit.
#include "platform/file_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <string>
#include <thread>

#include "tests/support/temp_dir.h"

namespace trivarch::testing {
namespace {

constexpr std::chrono::milliseconds kNoWait{0};
constexpr LockRange kWholeFile{0, 0};

class FileLockTest : public ::testing::Test {
 protected:
  int Open(int flags = O_RDWR) {
    const int fd = ::open(path_.c_str(), flags);
    EXPECT_GE(fd, 0);
    fds_.push_back(fd);
    return fd;
  }
  ~FileLockTest() override {
    for (int fd : fds_) ::close(fd);
  }
  TempDir dir_;
  std::string path_ = dir_.Write("PLAYERS.DAT", std::string(810, 'x'));
  std::vector<int> fds_;
};

TEST_F(FileLockTest, KindsAndRangesCombineAcrossDescriptors) {
  struct Case {
    LockKind held;
    LockRange heldRange;
    LockKind wanted;
    LockRange wantedRange;
    LockResult expected;
  };
  const Case cases[] = {
      {LockKind::kExclusive, kWholeFile, LockKind::kExclusive, kWholeFile, LockResult::kBusy},
      {LockKind::kExclusive, kWholeFile, LockKind::kShared, kWholeFile, LockResult::kBusy},
      {LockKind::kShared, kWholeFile, LockKind::kExclusive, kWholeFile, LockResult::kBusy},
      {LockKind::kShared, kWholeFile, LockKind::kShared, kWholeFile, LockResult::kLocked},
      // Records 1 and 2 of 81 bytes are apart; a range past the end still conflicts
      // with a lock that reaches to the end.
      {LockKind::kExclusive, {0, 81}, LockKind::kExclusive, {81, 81}, LockResult::kLocked},
      {LockKind::kExclusive, {0, 81}, LockKind::kExclusive, {80, 2}, LockResult::kBusy},
      {LockKind::kExclusive, kWholeFile, LockKind::kExclusive, {1 << 20, 1}, LockResult::kBusy},
  };
  for (const Case& c : cases) {
    const int holder = Open();
    const int other = Open();
    ASSERT_EQ(LockFileRange(holder, c.held, c.heldRange, kNoWait), LockResult::kLocked);
    EXPECT_EQ(LockFileRange(other, c.wanted, c.wantedRange, kNoWait), c.expected)
        << "range " << c.wantedRange.start << "+" << c.wantedRange.length;
    UnlockFileRange(holder, c.heldRange);
    UnlockFileRange(other, c.wantedRange);
  }
}

TEST_F(FileLockTest, ReleasedByUnlockByTheScopeAndByClosing) {
  const int other = Open();
  {
    FileLock held(Open(), LockKind::kExclusive, kWholeFile, kNoWait);
    ASSERT_TRUE(held.locked());
    FileLock wanted(other, LockKind::kExclusive, kWholeFile, kNoWait);
    EXPECT_EQ(wanted.result(), LockResult::kBusy);
  }
  EXPECT_TRUE(FileLock(other, LockKind::kExclusive, kWholeFile, kNoWait).locked());

  const int closing = ::open(path_.c_str(), O_RDWR);
  ASSERT_EQ(LockFileRange(closing, LockKind::kExclusive, kWholeFile, kNoWait), LockResult::kLocked);
  EXPECT_EQ(LockFileRange(other, LockKind::kShared, kWholeFile, kNoWait), LockResult::kBusy);
  ::close(closing);
  EXPECT_EQ(LockFileRange(other, LockKind::kShared, kWholeFile, kNoWait), LockResult::kLocked);
}

TEST_F(FileLockTest, ADescriptorThatCannotBeLockedFails) {
  // A shared lock needs read access.
  EXPECT_EQ(LockFileRange(Open(O_WRONLY), LockKind::kShared, kWholeFile, kNoWait),
            LockResult::kFailed);
  EXPECT_EQ(LockFileRange(-1, LockKind::kExclusive, kWholeFile, kNoWait), LockResult::kFailed);
}

// True when /proc/locks shows a lock request blocked on the file (a "->" line naming
// its inode), that is a waiter asleep in the kernel rather than between tries.
bool BlockedNow(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  const std::string inode = ":" + std::to_string(st.st_ino) + " ";
  std::ifstream locks("/proc/locks");
  for (std::string line; std::getline(locks, line);)
    if (line.find("->") != std::string::npos && line.find(inode) != std::string::npos) return true;
  return false;
}

// Watches for such a waiter for a while (a waiter between sleeps never shows).
bool SomeoneBlockedOn(const std::string& path) {
  for (int look = 0; look < 200000; ++look) {
    if (BlockedNow(path)) return true;
    std::this_thread::yield();
  }
  return false;
}

TEST_F(FileLockTest, AWaiterTakesTheLockWhenTheHolderLetsGo) {
  const int holder = Open();
  const int waiter = Open();
  ASSERT_EQ(LockFileRange(holder, LockKind::kShared, kWholeFile, kNoWait), LockResult::kLocked);
  std::future<LockResult> waited = std::async(std::launch::async, [&] {
    return LockFileRange(waiter, LockKind::kExclusive, kWholeFile, std::chrono::seconds(30));
  });
  EXPECT_TRUE(SomeoneBlockedOn(path_));
  UnlockFileRange(holder, kWholeFile);
  EXPECT_EQ(waited.get(), LockResult::kLocked);
  EXPECT_EQ(LockFileRange(holder, LockKind::kShared, kWholeFile, kNoWait), LockResult::kBusy);
}

TEST_F(FileLockTest, AWaitForALockThatStaysHeldEndsAtItsLimit) {
  const int holder = Open();
  const int waiter = Open();
  ASSERT_EQ(LockFileRange(holder, LockKind::kExclusive, kWholeFile, kNoWait), LockResult::kLocked);
  std::atomic<bool> shortWaitsOver = false;
  std::future<std::vector<LockResult>> waited = std::async(std::launch::async, [&] {
    std::vector<LockResult> results;
    for (LockKind kind : {LockKind::kExclusive, LockKind::kShared})
      results.push_back(LockFileRange(waiter, kind, kWholeFile, std::chrono::milliseconds(1)));
    shortWaitsOver = true;
    // The timers that ended those waits are gone: this one is not cut short by them.
    results.push_back(
        LockFileRange(waiter, LockKind::kShared, kWholeFile, std::chrono::seconds(30)));
    return results;
  });
  while (!shortWaitsOver) std::this_thread::yield();
  EXPECT_TRUE(SomeoneBlockedOn(path_));
  UnlockFileRange(holder, kWholeFile);
  EXPECT_EQ(waited.get(),
            (std::vector<LockResult>{LockResult::kBusy, LockResult::kBusy, LockResult::kLocked}));
}

}  // namespace
}  // namespace trivarch::testing
