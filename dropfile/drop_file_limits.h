// What a drop file may be. The largest a board writes is a few kilobytes (a USERS.SYS
// with its door records, a DOOR.SYS of 52 lines); a file larger than this, anything but
// a regular file, or one that does not read within a few seconds did not come from the
// board, and reading it could only fill memory or hold the node forever.
#pragma once

#include <chrono>

#include "platform/dos_files.h"

namespace trivarch {

inline constexpr ReadLimits kDropFileLimits{.maxBytes = std::size_t{64} * 1024,
                                            .timeLimit = std::chrono::seconds{5}};

}  // namespace trivarch
