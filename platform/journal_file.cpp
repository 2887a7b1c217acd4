/*
 * Reads journals up to a bound, and keeps one open from the start of an update until it is marked
 * done. KeptJournal's constructor writes the new bytes over the old ones and then cuts off a
 * longer tail; MarkDone overwrites the beginning through the same descriptor and closes it.
 * Failures that are reported carry the errno text and the caller's place.
 */
#include "platform/journal_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/errors.h"
#include "platform/no_follow.h"

namespace trivarch {

namespace {

// A journal names a few records; anything longer is not one, and reading stops here.
constexpr std::size_t kLongestJournal = 1 << 16;

[[noreturn]] void Fail(int err, int place, const std::string& path) {
  throw BasicError(ErrorCodeFromErrno(err), place, path + ": " + std::strerror(err));
}

int OpenJournal(const std::string& path, int flags, int place) {
  const int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0 && errno == ELOOP) RefuseLink(path, place);
  if (fd < 0) Fail(errno, place, path);
  return fd;
}

// `bytes` written at `offset` of the open journal; on a failure the journal is closed
// and removed.
void WriteAt(int fd, std::string_view bytes, off_t offset, const std::string& path, int place) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t w =
        ::pwrite(fd, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      // A pwrite that returns 0 sets no errno, so it is reported as a full disk.
      const int err = w < 0 ? errno : ENOSPC;
      ::close(fd);
      ::unlink(path.c_str());
      Fail(err, place, path);
    }
    done += static_cast<std::size_t>(w);
  }
}

// Up to `limit` bytes from the start of the journal; nothing when there is none.
std::optional<std::string> ReadUpTo(const std::string& path, std::size_t limit, int place) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) return std::nullopt;
  if (fd < 0 && errno == ELOOP) RefuseLink(path, place);
  if (fd < 0) Fail(errno, place, path);
  std::string bytes;
  char buffer[4096];
  while (bytes.size() < limit) {
    const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, limit - bytes.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      ::close(fd);
      Fail(err, place, path);
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

}  // namespace

std::optional<std::string> ReadJournalFile(const std::string& path, int place) {
  // One byte over the bound, 65537, lets a caller tell a journal that is too long from one of
  // exactly 65536 bytes.
  return ReadUpTo(path, kLongestJournal + 1, place);
}

std::optional<std::string> ReadJournalStart(const std::string& path, std::size_t count, int place) {
  return ReadUpTo(path, count, place);
}

void RemoveJournalFile(const std::string& path, int place) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) Fail(errno, place, path);
}

KeptJournal::KeptJournal(const std::string& path, std::string_view bytes, int place)
    : path_(path), place_(place) {
  // An existing journal is opened without O_CREAT, which would take the directory's lock.
  const int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  // Only ENOENT leads to creation; after another error fd_ stays -1 and errno still belongs to the
  // first open.
  fd_ = fd >= 0 || errno != ENOENT ? fd : OpenJournal(path, O_RDWR | O_CREAT, place);
  if (fd_ < 0 && errno == ELOOP) RefuseLink(path, place);
  if (fd_ < 0) Fail(errno, place, path);
  WriteAt(fd_, bytes, 0, path_, place_);
  struct stat st {};
  // Old bytes past the new end would read as part of this journal: 300 bytes written over 500
  // leave 200 to cut.
  if (::fstat(fd_, &st) == 0 && st.st_size > static_cast<off_t>(bytes.size()) &&
      ::ftruncate(fd_, static_cast<off_t>(bytes.size())) != 0) {
    // The destructor does not run when the constructor throws, so the descriptor is closed here,
    // with errno saved before close and unlink can change it.
    const int err = errno;
    ::close(fd_);
    ::unlink(path_.c_str());
    Fail(err, place_, path_);
  }
}

KeptJournal::~KeptJournal() {
  if (fd_ >= 0) ::close(fd_);
}

void KeptJournal::MarkDone(std::string_view mark) {
  // fd_ is given up first because WriteAt closes the descriptor when it fails, and the destructor
  // must not close that number again.
  const int fd = std::exchange(fd_, -1);
  WriteAt(fd, mark, 0, path_, place_);
  if (::close(fd) != 0) Fail(errno, place_, path_);
}

}  // namespace trivarch
