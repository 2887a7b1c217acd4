#include "platform/journal_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/errors.h"
#include "platform/no_follow.h"

namespace trivarch {

namespace {

// A journal names a few records; anything longer is not one, and reading stops here.
constexpr std::size_t kLongestJournal = 1 << 16;

[[noreturn]] void Fail(int err, int place, const std::string& path) {
  throw BasicError(ErrorCodeFromErrno(err), place, path + ": " + std::strerror(err));
}

}  // namespace

void WriteJournalFile(const std::string& path, std::string_view bytes, int place) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0 && errno == ELOOP) RefuseLink(path, place);
  if (fd < 0) Fail(errno, place, path);
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      const int err = w < 0 ? errno : ENOSPC;
      ::close(fd);
      ::unlink(path.c_str());
      Fail(err, place, path);
    }
    done += static_cast<std::size_t>(w);
  }
  if (::close(fd) != 0) Fail(errno, place, path);
}

std::optional<std::string> ReadJournalFile(const std::string& path, int place) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) return std::nullopt;
  if (fd < 0 && errno == ELOOP) RefuseLink(path, place);
  if (fd < 0) Fail(errno, place, path);
  std::string bytes;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      ::close(fd);
      Fail(err, place, path);
    }
    if (n == 0 || bytes.size() > kLongestJournal) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

void RemoveJournalFile(const std::string& path, int place) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) Fail(errno, place, path);
}

}  // namespace trivarch
