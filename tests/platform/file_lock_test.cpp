// Record locks between descriptors: two descriptors of one process exclude each other
// as two nodes do, ranges and kinds combine as shared files need, and closing a
// descriptor drops its lock. Only tries that do not wait are made here.
#include "platform/file_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>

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

}  // namespace
}  // namespace trivarch::testing
