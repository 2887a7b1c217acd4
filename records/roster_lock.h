// The roster lock: the one lock every program that changes the roster file takes, so
// that a node's update and the sysop's tools never interleave. It covers every byte a
// roster could ever hold (however far the file grows) on a descriptor of the roster file
// itself; a read-modify-write takes it exclusive, a reader that must see whole records
// takes it shared. The door holds it for milliseconds, never across a caller's input.
//
// Because the lock lives on the file, the roster is always changed in place: replacing
// it with a new file (a rename) would leave the nodes locking the old one.
#pragma once

#include <chrono>
#include <cstdint>

#include "platform/file_lock.h"

namespace trivarch {

inline constexpr std::int64_t kRosterLockLength = std::int64_t{1} << 62;
inline constexpr LockRange kRosterLockRange{0, kRosterLockLength};
// Two bytes past the roster lock, never data, take turns at writing the bulletins (see
// BuildBulletins): the node writing them holds the first, a node waiting to write them
// next holds the second. Neither stands in the way of the roster lock.
inline constexpr LockRange kBulletinWriterRange{kRosterLockLength, 1};
inline constexpr LockRange kBulletinNextRange{kRosterLockLength + 1, 1};
// How long the door waits for a node that holds the lock before it gives up with an
// error; the sysop's tools do not wait at all.
inline constexpr std::chrono::milliseconds kRosterLockWait{5000};

}  // namespace trivarch
