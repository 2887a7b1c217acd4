// What a descriptor a board names (in a drop file) turns out to be.
#pragma once

namespace trivarch {

enum class DescriptorKind {
  kClosed,  // not open in this process (or negative)
  kSocket,
  kTty,
  kOther,  // a pipe, a file, /dev/null ...
};

DescriptorKind KindOfDescriptor(int fd);

// True when both descriptors lead to the same terminal, socket or pipe (a board may
// hand the caller's pty over as standard error too).
bool SameOpenFile(int fd, int other);

}  // namespace trivarch
