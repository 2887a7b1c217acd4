#include "records/roster.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/dos_files.h"
#include "platform/errors.h"
#include "platform/text.h"
#include "records/pyramid_label.h"
#include "records/roster_journal.h"
#include "records/shared_file_lock.h"

namespace trivarch {

namespace {

// Place numbers the error log names for faults in the roster file.
constexpr int kPlaceLoad = 410;
constexpr int kPlaceCreate = 411;
constexpr int kPlaceUpdate = 413;
// A record whose stored number was not its position, repaired by an update.
constexpr int kPlaceRepair = 414;
// An update a killed node left half done, written whole from its journal; a journal
// cut short, dropped; part of a record cut off the end of the file.
constexpr int kPlaceReplayed = 415;
constexpr int kPlaceDroppedJournal = 416;
constexpr int kPlaceTornTail = 417;

// Records are addressed by their position in the file; the stored number repeats it
// (in its 16 bits), so memory takes the position.
PlayerRecord RecordAt(std::string_view bytes, int32 n) {
  PlayerRecord record = DecodePlayerRecord(bytes);
  record.recordNumber = n;
  return record;
}

// Runs `work` on the roster under its lock (repairing first what a killed node left
// half done), then waits for the disk with the lock let go: the roster is the board's
// only record of its players, and other nodes need not wait while the disk takes it.
template <typename Work>
auto UpdateThenSync(RecordFile& file, const SharedLockOptions& locks, const std::string& path,
                    std::string_view operation, Work work) {
  auto result = [&] {
    const SharedFileLock lock(file.fd(), LockKind::kExclusive, locks, kPlaceUpdate, path,
                              operation);
    return work();
  }();
  file.Sync();
  return result;
}

// Hands the records in `block` (the first of them number `first`) to `visit`(number,
// bytes) in order; false once `visit` has returned false.
template <typename Visit>
bool VisitRecords(std::string_view block, std::int64_t first, Visit& visit) {
  for (std::size_t at = 0; at + kPlayerRecordSize <= block.size(); at += kPlayerRecordSize) {
    const auto number =
        static_cast<int32>(first + static_cast<std::int64_t>(at / kPlayerRecordSize));
    if (!visit(number, block.substr(at, kPlayerRecordSize))) return false;
  }
  return true;
}

// Hands records `first`.. of the file to `visit`(number, bytes) in order, read a block
// at a time, until `visit` returns false or the records the file held at the start end.
// The blocks start small and double, so a small board holds a few kilobytes at a time,
// and a large one still reads in few calls.
template <typename Visit>
void ScanRecords(const RecordFile& file, int32 first, Visit visit) {
  constexpr std::int64_t kFirstBlockRecords = 32;
  constexpr std::int64_t kLargestBlockRecords = 512;
  const std::int64_t count = file.Count();
  std::int64_t blockRecords = kFirstBlockRecords;
  for (std::int64_t n = std::max(first, 1); n <= count;
       n += blockRecords, blockRecords = std::min(2 * blockRecords, kLargestBlockRecords)) {
    const std::string block = file.ReadRecords(n, std::min(blockRecords, count - n + 1));
    if (!VisitRecords(block, n, visit)) return;
  }
}

// Entries of the ranking (pairs of record number and slot), read in record order: records
// near each other come in one read, so a roster of a few hundred players costs a read or
// two rather than one per entry, and a large one no more memory than a bounded span.
// Returns the records' bytes, slot s at (s - 1) records from the start; they are decoded
// once the lock is let go.
std::string ReadRankedRecords(const RecordFile& file, std::vector<std::pair<int32, int32>> wanted) {
  constexpr int32 kNearby = 64;     // records read past rather than making another read
  constexpr int32 kLongest = 4096;  // records in one read at most
  std::string slots(wanted.size() * kPlayerRecordSize, ' ');
  std::sort(wanted.begin(), wanted.end());
  for (std::size_t i = 0; i < wanted.size();) {
    const int32 first = wanted[i].first;
    std::size_t end = i + 1;
    while (end < wanted.size() && wanted[end].first - wanted[end - 1].first <= kNearby &&
           wanted[end].first - first < kLongest)
      ++end;
    const std::string span = file.ReadRecords(first, wanted[end - 1].first - first + 1);
    for (std::size_t k = i; k < end; ++k) {
      const auto [n, slot] = wanted[k];
      const std::size_t at = static_cast<std::size_t>(n - first) * kPlayerRecordSize;
      // A record past the end is read alone, to fail as such.
      const std::string bytes =
          at + kPlayerRecordSize <= span.size() ? span.substr(at, kPlayerRecordSize) : file.Read(n);
      slots.replace(static_cast<std::size_t>(slot - 1) * kPlayerRecordSize, kPlayerRecordSize,
                    bytes);
    }
    i = end;
  }
  return slots;
}

// A roster file of up to this many records is read whole by a load (some 80 KB).
constexpr std::int64_t kWholeReadRecords = 1024;

}  // namespace

// The records a load looks through, read under the roster's shared lock. A small roster
// is read whole in one read and looked through from memory with the lock let go, so that
// an update on another node waits for that read rather than for the whole pass; a large
// one is looked through block by block with the lock held (read whole, it would take as
// much memory as the file).
class RosterRecords {
 public:
  explicit RosterRecords(const RecordFile& file) : file_(file) {
    const std::int64_t count = file.Count();
    if (count <= kWholeReadRecords) whole_ = count > 0 ? file.ReadRecords(1, count) : "";
  }
  // Whether the records are in memory: if not, they are read while the lock is held.
  bool inMemory() const { return whole_.has_value(); }
  template <typename Visit>
  void ForEach(Visit visit) const {
    if (whole_)
      VisitRecords(*whole_, 1, visit);
    else
      ScanRecords(file_, 1, visit);
  }
  std::string Read(int32 n) const {
    const auto at = static_cast<std::size_t>(n - 1) * kPlayerRecordSize;
    if (whole_ && n >= 1 && at + kPlayerRecordSize <= whole_->size())
      return whole_->substr(at, kPlayerRecordSize);
    return file_.Read(n);
  }

 private:
  const RecordFile& file_;
  std::optional<std::string> whole_;
};

Roster::Roster(GameSettings& settings, CallState& call, CallerRecord& caller)
    : settings_(settings), call_(call), caller_(caller) {
  ResetTable();
  PointsIndex.resize(kRankingEntries + 1);
}

void Roster::ResetTable() { ranking.assign(kRankingEntries + 1, EmptyTableEntry()); }

const PlayerRecord& Roster::Entry(int index) const {
  static const PlayerRecord kEmpty = EmptyTableEntry();
  if (index < 1 || index >= static_cast<int>(ranking.size())) return kEmpty;
  return ranking[index];
}

std::string Roster::CallerKey() const {
  return TrimRight(FixedField(caller_.UserName, kFullNameWidth), kSpaces);
}

// Another node may be creating it at the same moment: whoever gets the lock first
// fills it, the other finds the records there and leaves them (false).
bool Roster::CreateRosterFile() {
  RecordFile file(FilePath(), kPlayerRecordSize, RecordFile::Mode::kReadWriteCreate, kPlaceCreate);
  {
    SharedFileLock lock(file.fd(), LockKind::kExclusive, locks, kPlaceCreate, settings_.RosterFile,
                        "create");
    if (file.Count() > 0) return false;
    for (int n = 1; n <= kRosterBlock; ++n) file.Write(n, EncodePlayerRecord(FreePlayerRecord(n)));
  }
  state.rosterCreated = true;
  return true;
}

bool Roster::PrepareLoad() {
  state.isNewPlayer = true;

  // The sysop plays under the configured name; a board that names nobody (a local run
  // without a configuration) keeps "SYSOP" rather than a blank name.
  CallerRecord& caller = caller_;
  const bool sysop = TrimRight(caller.UserName, kSpaces) == "SYSOP" ||
                     TrimRight(caller.FirstName, kSpaces) == "SYSOP";
  state.callerIsSysop = state.callerIsSysop || sysop;
  if (sysop && !Trim(call_.SysopName).empty()) caller.UserName = UpperCase(call_.SysopName);

  ResetTable();

  // A file without a single record (cut short by a full disk, say) is made anew, as a
  // missing one is: there is no player in it to lose.
  const bool holdsRecords =
      DosFileExists(FilePath()) &&
      RecordFile(FilePath(), kPlayerRecordSize, RecordFile::Mode::kRead, kPlaceLoad).Count() > 0;
  return !holdsRecords && CreateRosterFile();
}

// Reads are made under the roster's lock shared: a load never sees an update half done
// (an exchange between its two records), while other nodes may load at the same time.
// One that a killed node left half done is made whole first.
void Roster::LoadRecords() {
  state.isNewPlayer = true;
  ResetTable();  // a place emptied since the last load shows empty
  RecordFile file(FilePath(), kPlayerRecordSize, RecordFile::Mode::kRead, kPlaceLoad);
  if (settings_.PointsMode) {
    LoadPointsMode(file);
  } else {
    std::optional<SharedFileLock> lock;
    LockForLoad(file, lock);
    const RosterRecords records(file);
    if (records.inMemory()) lock.reset();
    LoadPyramidMode(records);
  }
  RememberStoredPoints();
}

// Under the shared lock no node is in the middle of an update: a journal or part of a
// record found then was left by a node that was killed.
void Roster::LockForLoad(const RecordFile& file, std::optional<SharedFileLock>& lock) {
  lock.emplace(file.fd(), LockKind::kShared, locks, kPlaceLoad, settings_.RosterFile, "load");
  if (!RosterNeedsRepair(file)) return;
  lock.reset();
  RepairUnderLock();
  lock.emplace(file.fd(), LockKind::kShared, locks, kPlaceLoad, settings_.RosterFile, "load");
}

void Roster::RepairUnderLock() {
  RecordFile file(FilePath(), kPlayerRecordSize, RecordFile::Mode::kReadWrite, kPlaceLoad);
  {
    SharedFileLock lock(file.fd(), LockKind::kExclusive, locks, kPlaceLoad, settings_.RosterFile,
                        "repair");
    Repair(file, kPlaceLoad);
  }
  file.Sync();
}

// Under the lock exclusive; the sysop finds each repair in the error log.
void Roster::Repair(RecordFile& file, int place) {
  const RosterRepair repair = RepairRoster(file, place);
  if (repair.replayedRecords > 0) reports.Fault(error_code::kBadRecordNumber, kPlaceReplayed);
  if (repair.droppedJournal) reports.Fault(error_code::kBadRecordNumber, kPlaceDroppedJournal);
  if (repair.cutBytes > 0) reports.Fault(error_code::kBadRecordNumber, kPlaceTornTail);
}

bool Roster::RefreshCaller() {
  if (CurrentPlayer.recordNumber <= 0) return false;
  const RecordFile file(FilePath(), kPlayerRecordSize, RecordFile::Mode::kRead, kPlaceLoad);
  const SharedFileLock lock(file.fd(), LockKind::kShared, locks, kPlaceLoad, settings_.RosterFile,
                            "load");
  if (CurrentPlayer.recordNumber > file.Count()) return false;
  const std::optional<PlayerRecord> stored =
      ReadOwned(file, CurrentPlayer.recordNumber, CallerKey());
  if (!stored) return false;
  // In points mode the place is the rank of the last load, not the stored place.
  const int32 place = settings_.PointsMode ? CurrentPlayer.place : stored->place;
  CurrentPlayer = *stored;
  CurrentPlayer.place = place;
  callerPointsAsStored_ = CurrentPlayer.points;
  return true;
}

void Roster::RememberStoredPoints() {
  pointsAsStored_.resize(ranking.size());
  for (std::size_t i = 0; i < ranking.size(); ++i) pointsAsStored_[i] = ranking[i].points;
  callerPointsAsStored_ = CurrentPlayer.points;
}

void Roster::LoadPyramidMode(const RosterRecords& records) {
  const std::string key = CallerKey();
  records.ForEach([&](int32 n, std::string_view bytes) {
    // A free record among the players is one the sysop removed: the players after it
    // are still players.
    const PlayerRecordView record(bytes);
    if (record.isFree()) {
      if (state.firstFreeRecord == 0) state.firstFreeRecord = n;
      return true;
    }
    const int32 place = record.place();
    if (place > 0 && place <= kPyramidPlaces) ranking[place] = RecordAt(bytes, n);
    if (record.fullNameIs(key)) {
      CurrentPlayer = RecordAt(bytes, n);
      state.isNewPlayer = false;
    }
    return true;
  });
}

// The standings are sorted with the lock let go: a node saving its caller's points
// need not wait for the sort. The table's records are read under the lock again
// afterwards, and decoded once it is let go.
void Roster::LoadPointsMode(const RecordFile& file) {
  {
    std::optional<SharedFileLock> lock;
    LockForLoad(file, lock);
    const RosterRecords records(file);
    if (records.inMemory()) lock.reset();
    IndexPointsPlayers(records, file.Count());
    state.playerCount = static_cast<int32>(PointsIndex.size()) - 1;
    if (state.playerCount == 0) {
      // No one has registered: the table shows record 1 as the file has it.
      state.playerCount = 1;
      PointsIndex.push_back({0, 1});
      names_.clear();
      PlayerRecordView(records.Read(1)).AppendFullName(names_);
      nameEnds_.assign({0, static_cast<std::uint32_t>(names_.size())});
    }
  }
  SortByPoints(PointsIndex, state.playerCount);
  const int32 entries = std::min<int32>(state.playerCount, kRankingEntries);
  const int32 callerRank = CallerRank();
  std::vector<std::pair<int32, int32>> wanted;
  wanted.reserve(static_cast<std::size_t>(entries) + 1);
  for (int32 i = 1; i <= entries; ++i) wanted.emplace_back(PointsIndex[i].recordNumber, i);
  if (callerRank > entries) wanted.emplace_back(PointsIndex[callerRank].recordNumber, entries + 1);
  std::string table;
  {
    const SharedFileLock lock(file.fd(), LockKind::kShared, locks, kPlaceLoad, settings_.RosterFile,
                              "load table");
    table = ReadRankedRecords(file, std::move(wanted));
  }
  FillPointsTable(table, callerRank);
}

// Every player of the file, by record number: their points and names (read as a
// record's text is, control characters blanked), and nothing else of their records, so
// that a roster of any size stays small. The names stay in record order: the standings
// reach each through its record number.
void Roster::IndexPointsPlayers(const RosterRecords& records, std::int64_t count) {
  PointsIndex.clear();
  nameEnds_.clear();
  names_.clear();
  callerRecords_.clear();
  // Room for every record the file holds, so that nothing is moved while it fills;
  // what stays unused is never touched and costs no memory.
  PointsIndex.reserve(static_cast<std::size_t>(count) + 2);
  nameEnds_.reserve(static_cast<std::size_t>(count) + 2);
  names_.reserve(static_cast<std::size_t>(count) * kFullNameWidth);
  PointsIndex.push_back({});
  nameEnds_.push_back(0);
  const std::string key = CallerKey();
  records.ForEach([&](int32 n, std::string_view bytes) {
    const PlayerRecordView record(bytes);
    if (record.isFree()) {
      if (state.firstFreeRecord == 0) state.firstFreeRecord = n;
    } else {
      PointsIndex.push_back({record.points(), n});
      const std::size_t from = names_.size();
      record.AppendFullName(names_);
      if (std::string_view(names_).substr(from) == key) callerRecords_.push_back(n);
    }
    nameEnds_.push_back(static_cast<std::uint32_t>(names_.size()));
    return true;
  });
}

// The caller's rank in the standings: the lowest of a name held twice; 0 for none.
int32 Roster::CallerRank() const {
  int32 callerRank = 0;
  if (callerRecords_.empty()) return 0;
  for (int32 i = 1; i <= state.playerCount; ++i)
    if (std::find(callerRecords_.begin(), callerRecords_.end(), PointsIndex[i].recordNumber) !=
        callerRecords_.end())
      callerRank = i;
  return callerRank;
}

// The table's entries are the first players of the standings, decoded from `table` (see
// LoadPointsMode); the caller, wherever they stand, takes their place from the
// standings, their record the table's or the one after the table's.
void Roster::FillPointsTable(std::string_view table, int32 callerRank) {
  const int32 entries = std::min<int32>(state.playerCount, kRankingEntries);
  const auto slot = [&](int32 s, int32 rank) {
    return RecordAt(
        table.substr(static_cast<std::size_t>(s - 1) * kPlayerRecordSize, kPlayerRecordSize),
        PointsIndex[rank].recordNumber);
  };
  // A node may have saved points since the standings were read: the table keeps the
  // points it was sorted by, so its order is the standings' and a save adds to the file
  // only what this call gained.
  for (int32 i = 1; i <= entries; ++i) {
    ranking[i] = slot(i, i);
    ranking[i].points = PointsIndex[i].points;
  }
  state.isNewPlayer = true;
  if (callerRank == 0) return;
  CurrentPlayer = callerRank <= entries ? ranking[callerRank] : slot(entries + 1, callerRank);
  CurrentPlayer.place = callerRank;
  CurrentPlayer.points = PointsIndex[callerRank].points;
  state.isNewPlayer = false;
}

std::string_view Roster::NameOfRecord(int32 n) const {
  if (n < 1 || static_cast<std::size_t>(n) >= nameEnds_.size()) return {};
  const std::uint32_t begin = nameEnds_[n - 1];
  return std::string_view(names_).substr(begin, nameEnds_[n] - begin);
}

// The standings ask for every rank in turn, and the names lie in record order: each
// is a jump through memory on a large roster. The names a few ranks on are asked for
// from memory now (their ends first, then their text), so that they are at hand when
// their turn comes.
Standing Roster::StandingAt(int32 rank) const {
  constexpr int32 kAhead = 8;
  if (rank + 2 * kAhead <= state.playerCount)
    __builtin_prefetch(&nameEnds_[PointsIndex[rank + 2 * kAhead].recordNumber - 1]);
  if (rank + kAhead <= state.playerCount)
    __builtin_prefetch(names_.data() + nameEnds_[PointsIndex[rank + kAhead].recordNumber - 1]);
  return {NameOfRecord(PointsIndex[rank].recordNumber), PointsIndex[rank].points};
}

// Another node may have taken the record since the load, a removed player leaves one
// among the others, and a full roster has none: the first free record of the file, or
// the file grows (by whole records) rather than a player is overwritten. A pyramid
// roster stops growing where the places stored in 16 bits end; its new player stands
// below everyone.
Roster::FreeRecord Roster::FindFreeRecord(RecordFile& file) {
  FreeRecord found;
  int32 lowestPlace = 0;
  ScanRecords(file, 1, [&](int32 n, std::string_view bytes) {
    const PlayerRecordView record(bytes);
    if (!record.isFree())
      lowestPlace = std::max(lowestPlace, record.place());
    else if (found.number == 0)
      found.number = n;
    return true;
  });
  const int32 limit = settings_.PointsMode ? INT32_MAX : kMaxPyramidPlayers;
  if (found.number == 0) {
    const std::int64_t count = file.Count();
    if (count >= limit) return {};
    const auto first = static_cast<int32>(count + 1);
    const int32 last = static_cast<int32>(std::min<std::int64_t>(count + kRosterBlock, limit));
    std::string block;
    block.reserve(static_cast<std::size_t>(last - first + 1) * kPlayerRecordSize);
    for (int32 n = first; n <= last; ++n) block += EncodePlayerRecord(FreePlayerRecord(n));
    file.Append(block);
    found.number = first;
  }
  if (found.number > limit) return {};
  if (settings_.PointsMode) {
    // Past the 16-bit places the stored place is 0, outside the pyramid.
    found.place = found.number <= kMaxStoredNumber ? found.number : 0;
    return found;
  }
  found.place = lowestPlace + 1;
  return found.place <= limit ? found : FreeRecord{};
}

bool Roster::RegisterNewPlayer() {
  CallerRecord& caller = caller_;
  // Only the board's SYSOP registers under the sysop's names: a first name the door
  // filled in must not make the next roster load take the caller for the sysop.
  if (state.callerIsSysop) {
    if (!Trim(call_.SysopFirst).empty()) caller.FirstName = UpperCase(Trim(call_.SysopFirst));
    if (UpperCase(call_.CallerLastName) == "SYSOP" && !call_.SysopLast.empty())
      call_.CallerLastName = UpperCase(call_.SysopLast);
  }

  // The free record is found and claimed under one lock: two callers registering at
  // the same moment get two records.
  RecordFile file(FilePath(), kPlayerRecordSize, RecordFile::Mode::kReadWrite, kPlaceRegister);
  std::optional<SharedFileLock> lock(std::in_place, file.fd(), LockKind::kExclusive, locks,
                                     kPlaceRegister, settings_.RosterFile, "register");
  Repair(file, kPlaceRegister);
  const FreeRecord free = FindFreeRecord(file);
  if (free.number == 0) return false;
  const int32 freeRecord = free.number;

  PlayerRecord record;
  record.recordNumber = freeRecord;
  record.firstName = caller.FirstName;
  record.lastName = call_.CallerLastName;
  record.fullName = caller.UserName;
  record.lastPlayed = std::string(kNeverPlayed);
  record.place = free.place;
  // Every player has a sex (start-up asks a new caller, anything but F being M): a
  // record with none and the free mark as its first name is a free one.
  record.sex = std::string(CurrentPlayer.sex == "F" ? "F" : "M");
  const std::string bytes = EncodePlayerRecord(record);
  file.Write(freeRecord, bytes);
  lock.reset();
  file.Sync();  // with the lock let go, as an update's

  // What memory holds is what the file now holds: names cut to their fields.
  record = RecordAt(bytes, freeRecord);
  if (settings_.PointsMode) record.place = freeRecord;
  if (record.place > 0 && record.place < static_cast<int32>(ranking.size()))
    ranking[record.place] = record;
  CurrentPlayer = record;
  RememberStoredPoints();
  return true;
}

std::string Roster::PyramidLabel(int place) const {
  return CellLabel(Entry(place), call_.UseAlias);
}

RecordFile Roster::OpenForUpdate() const {
  return RecordFile(FilePath(), kPlayerRecordSize, RecordFile::Mode::kReadWrite, kPlaceUpdate);
}

// Record n as the file holds it now, when it still holds `owner`: the sysop may have
// removed the player, and the record gone to a new one, since this call read it. The
// record's position is its number: a damaged stored number is repaired by the write,
// and the sysop finds a line about it in the error log.
std::optional<PlayerRecord> Roster::ReadOwned(const RecordFile& file, int32 n,
                                              std::string_view owner) const {
  if (n <= 0 || owner.empty() || n > file.Count()) return std::nullopt;
  const std::string bytes = file.Read(n);
  const PlayerRecordView view(bytes);
  if (view.isFree() || !view.fullNameIs(owner)) return std::nullopt;
  if (DecodePlayerRecord(bytes).recordNumber != (n & kMaxStoredNumber))
    reports.Fault(error_code::kBadRecordNumber, kPlaceRepair);
  return RecordAt(bytes, n);
}

// Two records go through the journal, so a kill between their writes leaves nothing
// half done; the tests' hook runs between them under the name "<operation> in part".
void Roster::WriteWhole(RecordFile& file, const std::vector<PlayerRecord>& records,
                        std::string_view operation) {
  std::vector<JournalRecord> whole;
  whole.reserve(records.size());
  for (const PlayerRecord& record : records)
    whole.push_back({record.recordNumber, EncodePlayerRecord(record)});
  const std::string between = std::string(operation) + " in part";
  WriteRecordsWhole(file, whole, kPlaceUpdate, [&] {
    if (locks.insideLock) locks.insideLock(between);
  });
}

bool Roster::MarkPlayedToday() {
  RecordFile file = OpenForUpdate();
  return UpdateThenSync(file, locks, settings_.RosterFile, "mark played", [&] {
    Repair(file, kPlaceUpdate);
    std::optional<PlayerRecord> me = ReadOwned(file, CurrentPlayer.recordNumber, CallerKey());
    if (!me) return false;
    playedBefore_ = me->lastPlayed;
    me->lastPlayed = call_.TodayStamp;
    WriteWhole(file, {*me}, "mark played");
    CurrentPlayer.lastPlayed = call_.TodayStamp;
    return true;
  });
}

// Under the lock: the caller's lastPlayed as it was before this challenge spent it.
void Roster::GiveBackTheDay(RecordFile& file) {
  std::optional<PlayerRecord> me = ReadOwned(file, CurrentPlayer.recordNumber, CallerKey());
  CurrentPlayer.lastPlayed = playedBefore_;
  if (!me || me->lastPlayed != call_.TodayStamp) return;
  me->lastPlayed = playedBefore_;
  WriteWhole(file, {*me}, "give back the day");
}

void Roster::RecordFailedChallenge(int defenderPlace) {
  RecordFile file = OpenForUpdate();
  UpdateThenSync(file, locks, settings_.RosterFile, "failed challenge", [&] {
    Repair(file, kPlaceUpdate);
    std::vector<PlayerRecord> changed;
    if (defenderPlace > 0) {
      const PlayerRecord& defender = Entry(defenderPlace);
      if (std::optional<PlayerRecord> d =
              ReadOwned(file, defender.recordNumber, defender.fullName)) {
        ++d->timesChallenged;
        changed.push_back(*d);
      }
    }
    if (std::optional<PlayerRecord> me = ReadOwned(file, CurrentPlayer.recordNumber, CallerKey())) {
      me->lastPlayed = call_.TodayStamp;
      changed.push_back(*me);
    }
    WriteWhole(file, changed, "failed challenge");
    return true;
  });
}

// Both records are read again under the lock and must still be the players this call
// read: the defender where the caller challenged them, the caller within reach of that
// place (a node may have moved either meanwhile). The caller gives up the place the
// file holds for them now, so no place is ever held twice; both records are written
// whole, so a kill between them never leaves one place empty and another held twice.
SaveRefusal Roster::ExchangePlaces(int defenderPlace) {
  if (defenderPlace <= 0 || defenderPlace >= static_cast<int>(ranking.size()))
    return SaveRefusal::kNone;
  if (ranking[defenderPlace].recordNumber <= 0) return SaveRefusal::kDefenderMoved;
  RecordFile file = OpenForUpdate();
  return UpdateThenSync(file, locks, settings_.RosterFile, "exchange", [&] {
    Repair(file, kPlaceUpdate);
    return RefusedIfUnwritten(file, [&] { return ExchangeUnderLock(file, defenderPlace); });
  });
}

// A result the roster file takes none of (a full disk refuses the journal that comes
// first) is refused whole: logged and named to the sysop, the caller's day given back
// where the file still takes that, and the call goes on. Once a journal holds the
// change, the next load completes it, and the fault ends the call as any other.
SaveRefusal Roster::RefusedIfUnwritten(RecordFile& file, const std::function<SaveRefusal()>& save) {
  try {
    return save();
  } catch (const BasicError& e) {
    if (RosterNeedsRepair(file)) throw;
    reports.Fault(e.code, e.place);
    reports.Report(std::string("roster not written: ") + e.what() +
                   "; the result was refused whole and the call goes on");
    try {
      GiveBackTheDay(file);
    } catch (const BasicError&) {
      CurrentPlayer.lastPlayed = call_.TodayStamp;  // the day stays spent, as the file says
    }
    return SaveRefusal::kNotWritten;
  }
}

SaveRefusal Roster::ExchangeUnderLock(RecordFile& file, int defenderPlace) {
  PlayerRecord& defender = ranking[defenderPlace];
  std::optional<PlayerRecord> d = ReadOwned(file, defender.recordNumber, defender.fullName);
  std::optional<PlayerRecord> me = ReadOwned(file, CurrentPlayer.recordNumber, CallerKey());
  SaveRefusal refusal = SaveRefusal::kNone;
  if (!d || !me)
    refusal = SaveRefusal::kRecordTaken;
  else if (d->place != defenderPlace)
    refusal = SaveRefusal::kDefenderMoved;
  else if (!InReach(me->place, defenderPlace))
    refusal = SaveRefusal::kOutOfReach;
  if (d) defender.place = d->place;
  if (me) CurrentPlayer.place = me->place;
  if (refusal != SaveRefusal::kNone) {
    GiveBackTheDay(file);
    return refusal;
  }

  const int32 callerWas = me->place;
  d->place = callerWas;
  ++d->timesChallenged;
  ++d->timesLost;
  me->place = defenderPlace;
  if (settings_.ResetCountsOnSave) me->timesChallenged = me->timesLost = 0;
  me->lastPlayed = call_.TodayStamp;
  WriteWhole(file, {*d, *me}, "exchange");
  defender.place = callerWas;
  CurrentPlayer.place = defenderPlace;
  return SaveRefusal::kNone;
}

// Points are added, not set: what the play flow added in memory since the load goes
// onto what the file holds now, so points another node gave either player meanwhile
// stay. The caller's points in memory become what the file then holds.
SaveRefusal Roster::SavePointsResult(int defenderPlace, bool answeredCorrectly) {
  RecordFile file = OpenForUpdate();
  return UpdateThenSync(file, locks, settings_.RosterFile, "points", [&] {
    Repair(file, kPlaceUpdate);
    return RefusedIfUnwritten(
        file, [&] { return SavePointsUnderLock(file, defenderPlace, answeredCorrectly); });
  });
}

SaveRefusal Roster::SavePointsUnderLock(RecordFile& file, int defenderPlace,
                                        bool answeredCorrectly) {
  const bool hasDefender = defenderPlace > 0 && defenderPlace < static_cast<int>(ranking.size());
  std::optional<PlayerRecord> me = ReadOwned(file, CurrentPlayer.recordNumber, CallerKey());
  std::optional<PlayerRecord> d;
  if (hasDefender)
    d = ReadOwned(file, ranking[defenderPlace].recordNumber, ranking[defenderPlace].fullName);
  // A win against a player who is gone wins nothing; a failure still counts for the
  // caller, whose day it was.
  if (!me || (answeredCorrectly && hasDefender && !d)) {
    if (me) GiveBackTheDay(file);
    return SaveRefusal::kRecordTaken;
  }
  std::vector<PlayerRecord> changed;
  if (d) {
    PlayerRecord& defender = ranking[defenderPlace];
    d->points += defender.points - pointsAsStored_[defenderPlace];
    ++d->timesChallenged;
    if (answeredCorrectly) ++d->timesLost;
    changed.push_back(*d);
    pointsAsStored_[defenderPlace] = defender.points;
  }
  if (settings_.ResetCountsOnSave) me->timesChallenged = me->timesLost = 0;
  me->points += CurrentPlayer.points - callerPointsAsStored_;
  me->lastPlayed = call_.TodayStamp;
  changed.push_back(*me);
  WriteWhole(file, changed, "points");
  CurrentPlayer.points = callerPointsAsStored_ = me->points;
  CurrentPlayer.timesChallenged = me->timesChallenged;
  CurrentPlayer.timesLost = me->timesLost;
  return SaveRefusal::kNone;
}

}  // namespace trivarch
