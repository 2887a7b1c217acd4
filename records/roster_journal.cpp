#include "records/roster_journal.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/errors.h"
#include "platform/journal_file.h"
#include "records/player_record.h"

namespace trivarch {

namespace {

constexpr std::string_view kMagic = "TRVJ";
// What a journal kept for the next update starts with once its update is done.
constexpr std::string_view kDoneMark = "DONE";
constexpr std::size_t kNumberBytes = 4;
constexpr std::size_t kChecksumBytes = 4;
constexpr std::size_t kEntryBytes = kNumberBytes + kPlayerRecordSize;

void PutWord(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::uint32_t GetWord(std::string_view in, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i)
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
  return value;
}

// FNV-1a: enough to tell a journal written whole from one a kill cut short.
std::uint32_t Checksum(std::string_view bytes) {
  std::uint32_t hash = 2166136261U;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619U;
  }
  return hash;
}

std::string EncodeJournal(const std::vector<JournalRecord>& records) {
  std::string out(kMagic);
  PutWord(out, static_cast<std::uint32_t>(records.size()));
  for (const JournalRecord& record : records) {
    PutWord(out, static_cast<std::uint32_t>(record.number));
    out += FixedField(record.bytes, kPlayerRecordSize);
  }
  PutWord(out, Checksum(out));
  return out;
}

// The records of a journal written whole; nothing for one cut short or not a journal.
std::optional<std::vector<JournalRecord>> DecodeJournal(std::string_view bytes) {
  const std::size_t head = kMagic.size() + 4;
  if (bytes.size() < head + kChecksumBytes || bytes.substr(0, kMagic.size()) != kMagic)
    return std::nullopt;
  const std::uint32_t count = GetWord(bytes, kMagic.size());
  if (count > (bytes.size() - head) / kEntryBytes ||
      bytes.size() != head + count * kEntryBytes + kChecksumBytes)
    return std::nullopt;
  const std::size_t body = bytes.size() - kChecksumBytes;
  if (GetWord(bytes, body) != Checksum(bytes.substr(0, body))) return std::nullopt;
  std::vector<JournalRecord> records;
  for (std::size_t at = head; at < body; at += kEntryBytes) {
    const auto number = static_cast<int32>(GetWord(bytes, at));
    if (number < 1) return std::nullopt;
    records.push_back({number, std::string(bytes.substr(at + kNumberBytes, kPlayerRecordSize))});
  }
  return records;
}

// A journal whose update may not have reached the roster whole: one that begins as a
// journal does (one cut short inside its first bytes never began, and nothing of it
// reached the roster).
// One that cannot be read is left to the repair, which names the fault.
bool JournalPending(const std::string& path) {
  try {
    const std::optional<std::string> start = ReadJournalStart(path, kMagic.size(), 0);
    return start && *start == kMagic;
  } catch (const BasicError&) {
    return true;
  }
}

}  // namespace

std::string RosterJournalPath(const std::string& rosterPath) { return rosterPath + ".jnl"; }

void WriteRecordsWhole(RecordFile& file, const std::vector<JournalRecord>& records, int place,
                       const std::function<void()>& between) {
  std::optional<KeptJournal> journal;
  if (records.size() > 1)
    journal.emplace(RosterJournalPath(file.path()), EncodeJournal(records), place);
  for (std::size_t i = 0; i < records.size(); ++i) {
    file.Write(records[i].number, records[i].bytes);
    if (i == 0 && between) between();
  }
  if (journal) journal->MarkDone(kDoneMark);
}

bool RosterNeedsRepair(const RecordFile& file) {
  return file.TornTailBytes() != 0 || JournalPending(RosterJournalPath(file.path()));
}

RosterRepair RepairRoster(RecordFile& file, int place) {
  RosterRepair repair;
  repair.cutBytes = file.TornTailBytes();
  if (repair.cutBytes != 0) file.CutTornTail();
  const std::string path = RosterJournalPath(file.path());
  const std::optional<std::string> bytes = ReadJournalFile(path, place);
  if (!bytes || !bytes->starts_with(kMagic)) return repair;
  if (const std::optional<std::vector<JournalRecord>> records = DecodeJournal(*bytes)) {
    for (const JournalRecord& record : *records) file.Write(record.number, record.bytes);
    repair.replayedRecords = static_cast<int>(records->size());
  } else {
    repair.droppedJournal = true;
  }
  RemoveJournalFile(path, place);
  return repair;
}

}  // namespace trivarch
