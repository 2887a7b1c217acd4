/*
 * Opens a roster under its lock, hands its records out decoded and writes changed ones back. Open
 * goes through OpenLocked, which locks, repairs where it may, and only then reads. Each record is
 * kept both decoded and as raw bytes, so that Save can tell what changed. The lock lasts as long
 * as the object, which owns the open file.
 */
#include "tools/locked_roster.h"

#include <cerrno>
#include <cstring>

#include "platform/errors.h"
#include "records/roster_journal.h"
#include "records/roster_lock.h"

namespace trivarch {

namespace {

// The roster tools' place in BasicErrors; the message names file and reason.
constexpr int kPlaceTool = 0;

}  // namespace

// Tries as asked first, and goes through an exclusive open only when a read finds a repair is due.
std::optional<LockedRoster> LockedRoster::Open(const std::string& path, Access access,
                                               std::ostream& err) {
  try {
    bool repair = false;
    {
      std::optional<LockedRoster> roster = OpenLocked(path, access, err);
      repair = roster && access == Access::kRead && RosterNeedsRepair(*roster->file_);
      // Also returns the empty result of a refused open, whose message is already on `err`.
      if (!repair) return roster;
    }
    // A read that finds an update half done has it made whole under the lock exclusive
    // first (the shared lock let go: a process holds one lock on a file, not two).
    if (!OpenLocked(path, Access::kChange, err)) return std::nullopt;
    // The lock is free for a moment between the two opens, so a node may take it and this one can
    // still refuse.
    return OpenLocked(path, access, err);
  } catch (const BasicError& e) {
    err << e.what() << "; nothing done\n";
    return std::nullopt;
  }
}

std::optional<LockedRoster> LockedRoster::OpenLocked(const std::string& path, Access access,
                                                     std::ostream& err) {
  const bool change = access == Access::kChange;
  auto file = std::make_unique<RecordFile>(
      path, kPlayerRecordSize, change ? RecordFile::Mode::kReadWrite : RecordFile::Mode::kRead,
      kPlaceTool);
  const LockKind kind = change ? LockKind::kExclusive : LockKind::kShared;
  // A wait of zero makes a held lock come back as busy at once.
  switch (LockFileRange(file->fd(), kind, kRosterLockRange, std::chrono::milliseconds{0})) {
    case LockResult::kLocked:
      break;
    case LockResult::kBusy:
      err << path << ": in use by a node that is playing; nothing done (try again in a moment)\n";
      return std::nullopt;
    case LockResult::kFailed:
      err << path << ": cannot be locked: " << std::strerror(errno) << "\n";
      return std::nullopt;
  }
  if (change) {
    // Repair writes to the file, so it needs the exclusive lock, and it goes before the read so
    // that the repaired records are the ones loaded.
    const RosterRepair repair = RepairRoster(*file, kPlaceTool);
    if (repair.replayedRecords > 0)
      err << path << ": an update a killed node left half done was completed ("
          << repair.replayedRecords << " records)\n";
    if (repair.droppedJournal)
      err << path << ": an update a killed node had not begun was dropped\n";
    if (repair.cutBytes > 0)
      err << path << ": " << repair.cutBytes << " bytes of a record cut short were cut off\n";
  }
  LockedRoster roster(std::move(file), path);
  const std::string bytes = roster.file_->ReadRecords(1, roster.file_->Count());
  for (std::size_t at = 0; at + kPlayerRecordSize <= bytes.size(); at += kPlayerRecordSize) {
    // Both lists are filled in step: Save pairs them by index.
    roster.original_.push_back(bytes.substr(at, kPlayerRecordSize));
    roster.records.push_back(DecodePlayerRecord(roster.original_.back()));
  }
  return roster;
}

// Gives the bytes as loaded, without later edits to `records`.
std::string LockedRoster::Bytes() const {
  std::string bytes;
  bytes.reserve(original_.size() * kPlayerRecordSize);
  for (const std::string& record : original_) bytes += record;
  return bytes;
}

bool LockedRoster::Save(std::ostream& err) {
  try {
    for (std::size_t i = 0; i < records.size(); ++i) {
      const std::string bytes = EncodePlayerRecord(records[i]);
      // A record added past the loaded ones has no original and is written in any case. Dropping
      // entries from `records` does not shorten the file.
      if (i < original_.size() && bytes == original_[i]) continue;
      // File records count from 1, so index 0 is record 1.
      file_->Write(static_cast<std::int64_t>(i) + 1, bytes);
    }
    file_->Sync();
  } catch (const BasicError& e) {
    err << path_ << ": cannot be written: " << e.what() << "\n";
    return false;
  }
  return true;
}

}  // namespace trivarch
