#include "platform/descriptor.h"

#include <sys/stat.h>
#include <unistd.h>

namespace trivarch {

DescriptorKind KindOfDescriptor(int fd) {
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) return DescriptorKind::kClosed;
  if (S_ISSOCK(st.st_mode)) return DescriptorKind::kSocket;
  if (::isatty(fd)) return DescriptorKind::kTty;
  return DescriptorKind::kOther;
}

bool SameOpenFile(int fd, int other) {
  struct stat a {};
  struct stat b {};
  if (fd < 0 || other < 0 || ::fstat(fd, &a) != 0 || ::fstat(other, &b) != 0) return false;
  // One terminal may be open under two names (/dev/pts/3 and a link to it).
  if (S_ISCHR(a.st_mode) && S_ISCHR(b.st_mode)) return a.st_rdev == b.st_rdev;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace trivarch
