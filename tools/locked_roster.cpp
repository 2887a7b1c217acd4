#include "tools/locked_roster.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/errors.h"
#include "platform/no_follow.h"
#include "records/roster_lock.h"

namespace trivarch {
namespace {

// The whole file, or nothing when a read fails.
std::optional<std::string> ReadAll(int fd) {
  std::string bytes;
  char buffer[1 << 16];
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) return bytes;
    bytes.append(buffer, static_cast<std::size_t>(n));
    at += n;
  }
}

bool WriteAt(int fd, const std::string& bytes, off_t at) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n =
        ::pwrite(fd, bytes.data() + done, bytes.size() - done, at + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::optional<LockedRoster> LockedRoster::Open(const std::string& path, Access access,
                                               std::ostream& err) {
  const bool change = access == Access::kChange;
  int fd = -1;
  try {
    // A roster to change is never written through a link planted at its name.
    fd = change ? OpenForWriting(path, O_RDWR, 0) : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } catch (const BasicError& e) {
    err << e.what() << "; nothing done\n";
    return std::nullopt;
  }
  if (fd < 0) {
    err << path << ": cannot be opened: " << std::strerror(errno) << "\n";
    return std::nullopt;
  }
  LockedRoster roster(fd, path);
  const LockKind kind = change ? LockKind::kExclusive : LockKind::kShared;
  switch (LockFileRange(fd, kind, kRosterLockRange, std::chrono::milliseconds{0})) {
    case LockResult::kLocked:
      break;
    case LockResult::kBusy:
      err << path << ": in use by a node that is playing; nothing done (try again in a moment)\n";
      return std::nullopt;
    case LockResult::kFailed:
      err << path << ": cannot be locked: " << std::strerror(errno) << "\n";
      return std::nullopt;
  }
  std::optional<std::string> bytes = ReadAll(fd);
  if (!bytes) {
    err << path << ": cannot be read: " << std::strerror(errno) << "\n";
    return std::nullopt;
  }
  for (std::size_t at = 0; at + kPlayerRecordSize <= bytes->size(); at += kPlayerRecordSize) {
    roster.original_.push_back(bytes->substr(at, kPlayerRecordSize));
    roster.records.push_back(DecodePlayerRecord(roster.original_.back()));
  }
  return roster;
}

LockedRoster::LockedRoster(LockedRoster&& other) noexcept
    : records(std::move(other.records)),
      fd_(other.fd_),
      path_(std::move(other.path_)),
      original_(std::move(other.original_)) {
  other.fd_ = -1;
}

// Closing the descriptor drops the lock.
LockedRoster::~LockedRoster() {
  if (fd_ >= 0) ::close(fd_);
}

bool LockedRoster::Save(std::ostream& err) {
  for (std::size_t i = 0; i < records.size(); ++i) {
    const std::string bytes = EncodePlayerRecord(records[i]);
    if (i < original_.size() && bytes == original_[i]) continue;
    if (!WriteAt(fd_, bytes, static_cast<off_t>(i * kPlayerRecordSize))) {
      err << path_ << ": cannot be written: " << std::strerror(errno) << "\n";
      return false;
    }
  }
  if (::fsync(fd_) != 0) {
    err << path_ << ": cannot be written: " << std::strerror(errno) << "\n";
    return false;
  }
  return true;
}

}  // namespace trivarch
