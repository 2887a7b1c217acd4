// A roster file opened by the sysop's tools under the roster lock. The tools never wait
// for a node: while a node holds the lock they refuse, and the sysop tries again. An
// update that a killed node left half done (or a record a write cut short at the end)
// is repaired first, under the lock exclusive, as a door's load would.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "records/player_record.h"

namespace trivarch {

class LockedRoster {
 public:
  enum class Access { kRead, kChange };

  // Opens and locks the roster (shared to read, exclusive to change) and reads every
  // whole record; on failure says why on `err` and gives nothing.
  static std::optional<LockedRoster> Open(const std::string& path, Access access,
                                          std::ostream& err);
  ~LockedRoster() = default;
  LockedRoster(LockedRoster&& other) noexcept = default;
  LockedRoster(const LockedRoster&) = delete;
  LockedRoster& operator=(const LockedRoster&) = delete;
  LockedRoster& operator=(LockedRoster&&) = delete;

  // Every whole record of the file, free ones included, in file order.
  std::vector<PlayerRecord> records;
  // The whole records' bytes as they were read.
  std::string Bytes() const;

  // Writes the records back in place (only those that differ from what was read) and
  // flushes them to the disk; false with a message on `err` when that fails.
  bool Save(std::ostream& err);

 private:
  LockedRoster(std::unique_ptr<RecordFile> file, std::string path)
      : file_(std::move(file)), path_(std::move(path)) {}
  static std::optional<LockedRoster> OpenLocked(const std::string& path, Access access,
                                                std::ostream& err);
  // Closing the file drops the lock.
  std::unique_ptr<RecordFile> file_;
  std::string path_;
  std::vector<std::string> original_;
};

}  // namespace trivarch
