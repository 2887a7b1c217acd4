/*
 * Sorts a descriptor by asking the kernel: fstat exposes closed numbers, and sockets are
 * recognised before isatty is tried.
 */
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

}  // namespace trivarch
