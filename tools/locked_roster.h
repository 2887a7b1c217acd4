// A roster file opened by the sysop's tools under the roster lock. The tools never wait
// for a node: while a node holds the lock they refuse, and the sysop tries again.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "records/player_record.h"

namespace trivarch {

class LockedRoster {
 public:
  enum class Access { kRead, kChange };

  // Opens and locks the roster (shared to read, exclusive to change) and reads every
  // whole record; on failure says why on `err` and gives nothing.
  static std::optional<LockedRoster> Open(const std::string& path, Access access,
                                          std::ostream& err);
  ~LockedRoster();
  LockedRoster(LockedRoster&& other) noexcept;
  LockedRoster(const LockedRoster&) = delete;
  LockedRoster& operator=(const LockedRoster&) = delete;
  LockedRoster& operator=(LockedRoster&&) = delete;

  // Every whole record of the file, free ones included, in file order.
  std::vector<PlayerRecord> records;

  // Writes the records back in place (only those that differ from what was read) and
  // flushes them to the disk; false with a message on `err` when that fails.
  bool Save(std::ostream& err);

 private:
  LockedRoster(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  int fd_;
  std::string path_;
  std::vector<std::string> original_;
};

}  // namespace trivarch
