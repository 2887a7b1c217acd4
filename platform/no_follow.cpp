/*
 * Decides which path a write goes to, and opens files without passing through a symbolic link at
 * the final name. WritableTarget follows a link only where the policy and the link's owner allow
 * it; OpenForWriting opens a path as given and creates it when asked. A link turned down by either
 * ends in RefuseLink, other open failures in a BasicError made from errno.
 */
#include "platform/no_follow.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/errors.h"

namespace trivarch {
namespace {

constexpr mode_t kNewFileMode = 0644;

bool IsLink(const std::string& path, struct stat& st) {
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool TrustedOwner(uid_t owner) { return owner == 0 || owner == ::geteuid(); }

// ELOOP can also come from links in the directory part, so the name itself is checked before the
// error blames it.
[[noreturn]] void ThrowOpenFailure(int err, const std::string& path, int place) {
  struct stat st {};
  if (err == ELOOP && IsLink(path, st)) RefuseLink(path, place);
  throw BasicError(ErrorCodeFromErrno(err), place, path + ": " + std::strerror(err));
}

}  // namespace

void RefuseLink(const std::string& path, int place) {
  throw BasicError(error_code::kPathFileAccessError, place,
                   path +
                       ": is a symbolic link; nothing is written through it (another user "
                       "who may write the directory can plant one)");
}

std::string WritableTarget(const std::string& path, Links links, int place) {
  struct stat st {};
  if (!IsLink(path, st)) return path;
  if (links != Links::kOwnersOnly || !TrustedOwner(st.st_uid)) RefuseLink(path, place);
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return path;  // a dangling link: the replacement takes its place
  std::string target = real;
  std::free(real);
  return target;
}

int OpenForWriting(const std::string& path, int flags, int place) {
  // O_CREAT is held back here so that a missing file shows up as ENOENT and is made only with
  // O_EXCL.
  const int existing = (flags & ~O_CREAT) | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;
  // Another node may create the file between the two opens: then it is opened again.
  for (int attempt = 0;; ++attempt) {
    const int fd = ::open(path.c_str(), existing);
    if (fd >= 0) return fd;
    if (errno != ENOENT || (flags & O_CREAT) == 0) ThrowOpenFailure(errno, path, place);
    const int created = ::open(path.c_str(), existing | O_CREAT | O_EXCL, kNewFileMode);
    if (created >= 0) return created;
    // A link that appears between the opens also gives EEXIST; the next round's plain open then
    // fails with ELOOP.
    if (errno != EEXIST || attempt >= 3) ThrowOpenFailure(errno, path, place);
  }
}

}  // namespace trivarch
