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
#include "records/shared_file_lock.h"

namespace trivarch {

namespace {

// Place numbers the error log names for faults in the roster file.
constexpr int kPlaceLoad = 410;
constexpr int kPlaceCreate = 411;
constexpr int kPlaceUpdate = 413;
// A record whose stored number was not its position, repaired by an update.
constexpr int kPlaceRepair = 414;

// Records are addressed by their position in the file; the stored number repeats it
// (in its 16 bits), so memory takes the position.
PlayerRecord RecordAt(std::string_view bytes, int32 n) {
  PlayerRecord record = DecodePlayerRecord(bytes);
  record.recordNumber = n;
  return record;
}

PlayerRecord ReadRecord(const RecordFile& file, int32 n) { return RecordAt(file.Read(n), n); }

// Reads record n fresh from the file, lets `change` alter it and writes it back, so
// every field the change leaves alone keeps what another node may just have stored.
// The write stores the record's position as its number: a damaged number is repaired,
// and the sysop finds a line about it in the error log.
template <typename Change>
void UpdateRecord(Door& door, RecordFile& file, int32 n, Change change) {
  const std::string bytes = file.Read(n);
  PlayerRecord record = RecordAt(bytes, n);
  if (DecodePlayerRecord(bytes).recordNumber != (n & kMaxStoredNumber))
    door.LogError(error_code::kBadRecordNumber, kPlaceRepair);
  change(record);
  file.Write(n, EncodePlayerRecord(record));
}

// Runs `work` on the roster under its lock, then waits for the disk with the lock let
// go: the roster is the board's only record of its players, and other nodes need not
// wait while the disk takes it.
template <typename Work>
void UpdateThenSync(Door& door, RecordFile& file, const SharedLockOptions& locks,
                    const std::string& path, std::string_view operation, Work work) {
  {
    SharedFileLock lock(door, file.fd(), LockKind::kExclusive, locks, kPlaceUpdate, path,
                        operation);
    work();
  }
  file.Sync();
}

// Hands records `first`.. of the file to `visit`(number, bytes) in order, read a block
// at a time, until `visit` returns false or the records the file held at the start end.
// Most rosters hold a few players ahead of hundreds of free records, and the scan stops
// at the first free one: the blocks start small and double, so a small board reads (and
// its door holds) a few kilobytes, and a large one still reads in few calls.
template <typename Visit>
void ScanRecords(const RecordFile& file, int32 first, Visit visit) {
  constexpr std::int64_t kFirstBlockRecords = 32;
  constexpr std::int64_t kLargestBlockRecords = 512;
  const std::int64_t count = file.Count();
  std::int64_t blockRecords = kFirstBlockRecords;
  for (std::int64_t n = std::max(first, 1); n <= count;
       n += blockRecords, blockRecords = std::min(2 * blockRecords, kLargestBlockRecords)) {
    const std::string block = file.ReadRecords(n, std::min(blockRecords, count - n + 1));
    const std::string_view records(block);
    for (std::size_t at = 0; at + kPlayerRecordSize <= records.size(); at += kPlayerRecordSize) {
      const auto number = static_cast<int32>(n + static_cast<std::int64_t>(at / kPlayerRecordSize));
      if (!visit(number, records.substr(at, kPlayerRecordSize))) return;
    }
  }
}

// Entries of the ranking (pairs of record number and rank), read in record order: records
// near each other come in one read, so a roster of a few hundred players costs a read or
// two rather than one per entry, and a large one no more memory than a bounded span.
void ReadRankedRecords(const RecordFile& file, std::vector<std::pair<int32, int32>> wanted,
                       std::vector<PlayerRecord>& ranking) {
  constexpr int32 kNearby = 64;     // records read past rather than making another read
  constexpr int32 kLongest = 4096;  // records in one read at most
  std::sort(wanted.begin(), wanted.end());
  for (std::size_t i = 0; i < wanted.size();) {
    const int32 first = wanted[i].first;
    std::size_t end = i + 1;
    while (end < wanted.size() && wanted[end].first - wanted[end - 1].first <= kNearby &&
           wanted[end].first - first < kLongest)
      ++end;
    const std::string span = file.ReadRecords(first, wanted[end - 1].first - first + 1);
    for (std::size_t k = i; k < end; ++k) {
      const auto [n, rank] = wanted[k];
      const std::size_t at = static_cast<std::size_t>(n - first) * kPlayerRecordSize;
      // A record past the end is read alone, to fail as such.
      ranking[rank] = at + kPlayerRecordSize <= span.size()
                          ? RecordAt(std::string_view(span).substr(at, kPlayerRecordSize), n)
                          : ReadRecord(file, n);
    }
    i = end;
  }
}

}  // namespace

Roster::Roster(Door& door, GameSettings& settings, CallState& call)
    : door_(door), settings_(settings), call_(call) {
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
  return TrimRight(FixedField(door_.caller.UserName, kFullNameWidth), kSpaces);
}

// Another node may be creating it at the same moment: whoever gets the lock first
// fills it, the other finds the records there and leaves them.
void Roster::CreateRosterFile() {
  RecordFile file(settings_.RosterFile, kPlayerRecordSize, RecordFile::Mode::kReadWriteCreate,
                  kPlaceCreate);
  {
    SharedFileLock lock(door_, file.fd(), LockKind::kExclusive, locks, kPlaceCreate,
                        settings_.RosterFile, "create");
    if (file.Count() > 0) return;
    for (int n = 1; n <= kRosterBlock; ++n) file.Write(n, EncodePlayerRecord(FreePlayerRecord(n)));
  }
  // Told once the lock is let go: the caller's line may be slow to take it.
  door_.DoorPrint("Creating new Users File",
                  {.fg = 15, .col = 1, .newLine = true, .centre = true, .markup = true});
  state.rosterCreated = true;
}

void Roster::PrepareLoad() {
  door_.ClearScreen();
  door_.DoorPrint("Hold on a second while I get the other players",
                  {.fg = 11, .row = 10, .col = 1, .newLine = true, .centre = true});
  state.isNewPlayer = true;

  // The sysop plays under the configured name; a board that names nobody (a local run
  // without a configuration) keeps "SYSOP" rather than a blank name.
  CallerRecord& caller = door_.caller;
  const bool sysop = TrimRight(caller.UserName, kSpaces) == "SYSOP" ||
                     TrimRight(caller.FirstName, kSpaces) == "SYSOP";
  state.callerIsSysop = state.callerIsSysop || sysop;
  if (sysop && !Trim(door_.state.SysopName).empty())
    caller.UserName = UpperCase(door_.state.SysopName);

  ResetTable();

  // A file without a single record (cut short by a full disk, say) is made anew, as a
  // missing one is: there is no player in it to lose.
  const bool holdsRecords =
      DosFileExists(settings_.RosterFile) &&
      RecordFile(settings_.RosterFile, kPlayerRecordSize, RecordFile::Mode::kRead, kPlaceLoad)
              .Count() > 0;
  if (!holdsRecords) CreateRosterFile();

  // Shown before the lock is taken: nothing is written to the caller's line while
  // other nodes may be waiting for the roster.
  if (settings_.PointsMode)
    door_.DoorPrint("Sorting Points!", {.fg = 15, .row = 12, .col = 1, .centre = true});
}

// Reads are made under the roster's lock shared: a load never sees an update half done
// (an exchange between its two records), while other nodes may load at the same time.
void Roster::LoadRecords() {
  RecordFile file(settings_.RosterFile, kPlayerRecordSize, RecordFile::Mode::kRead, kPlaceLoad);
  if (settings_.PointsMode) {
    LoadPointsMode(file);
  } else {
    SharedFileLock lock(door_, file.fd(), LockKind::kShared, locks, kPlaceLoad,
                        settings_.RosterFile, "load");
    LoadPyramidMode(file);
  }
  RememberStoredPoints();
}

void Roster::RememberStoredPoints() {
  pointsAsStored_.resize(ranking.size());
  for (std::size_t i = 0; i < ranking.size(); ++i) pointsAsStored_[i] = ranking[i].points;
  callerPointsAsStored_ = CurrentPlayer.points;
}

void Roster::LoadPyramidMode(const RecordFile& file) {
  const std::string key = CallerKey();
  ScanRecords(file, 1, [&](int32 n, std::string_view bytes) {
    const PlayerRecordView record(bytes);
    if (state.firstFreeRecord == 0 && record.isFree()) {
      state.firstFreeRecord = n;
      return false;
    }
    const int32 place = record.place();
    if (place > 0 && place <= kPyramidPlaces) ranking[place] = RecordAt(bytes, n);
    if (record.fullName() == key) {
      CurrentPlayer = RecordAt(bytes, n);
      state.isNewPlayer = false;
    }
    return true;
  });
}

// The standings are sorted with the lock let go: on a large roster the sort is most of
// the load, and a node saving its caller's points would wait for it. The table's
// records are read under the lock again afterwards.
void Roster::LoadPointsMode(const RecordFile& file) {
  {
    SharedFileLock lock(door_, file.fd(), LockKind::kShared, locks, kPlaceLoad,
                        settings_.RosterFile, "load");
    IndexPointsPlayers(file);
    state.playerCount = static_cast<int32>(PointsIndex.size()) - 1;
    if (state.playerCount == 0) {
      // No one has registered: the table shows record 1 as the file has it.
      state.playerCount = 1;
      PointsIndex.push_back({0, 1});
      names_ = PlayerRecordView(file.Read(1)).fullName();
      nameEnds_.push_back(static_cast<std::uint32_t>(names_.size()));
    }
  }
  SortByPoints(PointsIndex, state.playerCount);
  ArrangeNamesByRank();
  SharedFileLock lock(door_, file.fd(), LockKind::kShared, locks, kPlaceLoad, settings_.RosterFile,
                      "load table");
  FillPointsTable(file);
}

// The standings read every name in rank order, twice per bulletin build: one pass
// that lines the names up in that order saves each later pass a jump through memory
// per player.
void Roster::ArrangeNamesByRank() {
  std::string ranked;
  ranked.reserve(names_.size());
  std::vector<std::uint32_t> rankedEnds;
  rankedEnds.reserve(static_cast<std::size_t>(state.playerCount) + 1);
  rankedEnds.push_back(0);
  for (int32 i = 1; i <= state.playerCount; ++i) {
    const std::uint32_t begin = nameEnds_[PointsIndex[i].recordNumber - 1];
    ranked.append(names_, begin, nameEnds_[PointsIndex[i].recordNumber] - begin);
    rankedEnds.push_back(static_cast<std::uint32_t>(ranked.size()));
  }
  names_.swap(ranked);
  nameEnds_.swap(rankedEnds);
}

// The players up to the first free record, by record number: their points and names,
// and nothing else of their records, so that a roster of any size stays small.
void Roster::IndexPointsPlayers(const RecordFile& file) {
  const std::int64_t count = file.Count();
  PointsIndex.clear();
  nameEnds_.clear();
  names_.clear();
  // Room for every record the file holds, so that nothing is moved while it fills;
  // what stays unused is never touched and costs no memory.
  PointsIndex.reserve(static_cast<std::size_t>(count) + 2);
  nameEnds_.reserve(static_cast<std::size_t>(count) + 2);
  names_.reserve(static_cast<std::size_t>(count) * kFullNameWidth);
  PointsIndex.push_back({});
  nameEnds_.push_back(0);
  ScanRecords(file, 1, [&](int32 n, std::string_view bytes) {
    const PlayerRecordView record(bytes);
    if (record.isFree()) {
      state.firstFreeRecord = n;
      return false;
    }
    PointsIndex.push_back({record.points(), n});
    names_ += record.fullName();
    nameEnds_.push_back(static_cast<std::uint32_t>(names_.size()));
    return true;
  });
}

// The table's entries are the first players of the standings; the caller, wherever
// they stand, takes their place from the standings.
void Roster::FillPointsTable(const RecordFile& file) {
  const int32 entries = std::min<int32>(state.playerCount, kRankingEntries);
  std::vector<std::pair<int32, int32>> wanted;
  wanted.reserve(static_cast<std::size_t>(entries));
  for (int32 i = 1; i <= entries; ++i) wanted.emplace_back(PointsIndex[i].recordNumber, i);
  ReadRankedRecords(file, std::move(wanted), ranking);
  // A node may have saved points since the standings were read: the table keeps the
  // points it was sorted by, so its order is the standings' and a save adds to the file
  // only what this call gained.
  for (int32 i = 1; i <= entries; ++i) ranking[i].points = PointsIndex[i].points;

  state.isNewPlayer = true;
  const std::string key = CallerKey();
  int32 callerRank = 0;
  for (int32 i = 1; i <= state.playerCount; ++i)
    if (NameAtRank(i) == key) callerRank = i;
  if (callerRank == 0) return;
  CurrentPlayer = callerRank <= entries ? ranking[callerRank]
                                        : ReadRecord(file, PointsIndex[callerRank].recordNumber);
  CurrentPlayer.place = callerRank;
  CurrentPlayer.points = PointsIndex[callerRank].points;
  state.isNewPlayer = false;
}

std::string_view Roster::NameAtRank(int32 rank) const {
  const std::uint32_t begin = nameEnds_[rank - 1];
  return std::string_view(names_).substr(begin, nameEnds_[rank] - begin);
}

Standing Roster::StandingAt(int32 rank) const {
  return {NameAtRank(rank), PointsIndex[rank].points};
}

int32 Roster::FindFreeRecord(RecordFile& file, int32 from) {
  // Another node may have taken the record since the load, and a full roster has none:
  // look on from the expected one and grow the file rather than overwrite a player. A
  // pyramid roster stops growing where the places stored in 16 bits end.
  int32 found = 0;
  ScanRecords(file, from, [&](int32 n, std::string_view bytes) {
    if (PlayerRecordView(bytes).isFree()) found = n;
    return found == 0;
  });
  const int32 limit = settings_.PointsMode ? INT32_MAX : kMaxPyramidPlayers;
  if (found != 0) return found <= limit ? found : 0;

  const std::int64_t count = file.Count();
  if (count >= limit) return 0;
  const auto first = static_cast<int32>(count + 1);
  const int32 last = static_cast<int32>(std::min<std::int64_t>(count + kRosterBlock, limit));
  for (int32 n = first; n <= last; ++n) file.Write(n, EncodePlayerRecord(FreePlayerRecord(n)));
  return first;
}

bool Roster::RegisterNewPlayer() {
  CallerRecord& caller = door_.caller;
  // Only the board's SYSOP registers under the sysop's names: a first name the door
  // filled in must not make the next roster load take the caller for the sysop.
  if (state.callerIsSysop) {
    if (!Trim(door_.state.SysopFirst).empty())
      caller.FirstName = UpperCase(Trim(door_.state.SysopFirst));
    if (UpperCase(call_.CallerLastName) == "SYSOP" && !door_.state.SysopLast.empty())
      call_.CallerLastName = UpperCase(door_.state.SysopLast);
  }

  // The free record is found and claimed under one lock: two callers registering at
  // the same moment get two records.
  RecordFile file(settings_.RosterFile, kPlayerRecordSize, RecordFile::Mode::kReadWrite,
                  kPlaceRegister);
  std::optional<SharedFileLock> lock(std::in_place, door_, file.fd(), LockKind::kExclusive, locks,
                                     kPlaceRegister, settings_.RosterFile, "register");
  const int32 freeRecord =
      FindFreeRecord(file, state.firstFreeRecord == 0 ? 1 : state.firstFreeRecord);
  if (freeRecord == 0) return false;

  PlayerRecord record;
  record.recordNumber = freeRecord;
  record.firstName = caller.FirstName;
  record.lastName = call_.CallerLastName;
  record.fullName = caller.UserName;
  record.lastPlayed = std::string(kNeverPlayed);
  // Past the 16-bit places (points mode only) the stored place is 0, outside the pyramid.
  record.place = freeRecord <= kMaxStoredNumber ? freeRecord : 0;
  record.sex = CurrentPlayer.sex;
  const std::string bytes = EncodePlayerRecord(record);
  file.Write(freeRecord, bytes);
  lock.reset();
  file.Sync();  // with the lock let go, as an update's
  // Only once the lock is let go: the caller's line may be slow to take it.
  door_.DoorPrint("Welcome to Trivarch", {.fg = 12, .row = 5, .col = 1, .centre = true});

  // What memory holds is what the file now holds: names cut to their fields.
  record = RecordAt(bytes, freeRecord);
  record.place = freeRecord;
  if (freeRecord < static_cast<int32>(ranking.size())) ranking[freeRecord] = record;
  CurrentPlayer = record;
  RememberStoredPoints();
  return true;
}

std::string Roster::PyramidLabel(int place) const {
  return CellLabel(Entry(place), call_.UseAlias);
}

RecordFile Roster::OpenForUpdate() const {
  return RecordFile(settings_.RosterFile, kPlayerRecordSize, RecordFile::Mode::kReadWrite,
                    kPlaceUpdate);
}

void Roster::MarkPlayedToday() {
  RecordFile file = OpenForUpdate();
  UpdateThenSync(door_, file, locks, settings_.RosterFile, "mark played", [&] {
    UpdateRecord(door_, file, CurrentPlayer.recordNumber,
                 [&](PlayerRecord& stored) { stored.lastPlayed = call_.TodayStamp; });
  });
}

void Roster::RecordFailedChallenge(int defenderPlace) {
  RecordFile file = OpenForUpdate();
  UpdateThenSync(door_, file, locks, settings_.RosterFile, "failed challenge", [&] {
    if (defenderPlace > 0)
      UpdateRecord(door_, file, Entry(defenderPlace).recordNumber,
                   [](PlayerRecord& stored) { ++stored.timesChallenged; });
    UpdateRecord(door_, file, CurrentPlayer.recordNumber,
                 [&](PlayerRecord& stored) { stored.lastPlayed = call_.TodayStamp; });
  });
}

// Both records are read again under the lock. The defender must still stand where the
// caller challenged them; the caller gives up the place the file holds for them now (a
// node may have moved them down meanwhile), so no place is ever held twice.
bool Roster::ExchangePlaces(int defenderPlace) {
  if (defenderPlace <= 0 || defenderPlace >= static_cast<int>(ranking.size())) return true;
  PlayerRecord& defender = ranking[defenderPlace];
  if (defender.recordNumber <= 0) return false;

  RecordFile file = OpenForUpdate();
  bool exchanged = false;
  UpdateThenSync(door_, file, locks, settings_.RosterFile, "exchange", [&] {
    const int32 defenderNow = ReadRecord(file, defender.recordNumber).place;
    const int32 callerNow = ReadRecord(file, CurrentPlayer.recordNumber).place;
    if (defenderNow != defenderPlace || callerNow <= defenderPlace) {
      defender.place = defenderNow;
      CurrentPlayer.place = callerNow;
      return;
    }
    UpdateRecord(door_, file, defender.recordNumber, [&](PlayerRecord& stored) {
      stored.place = callerNow;
      ++stored.timesChallenged;
      ++stored.timesLost;
    });
    UpdateRecord(door_, file, CurrentPlayer.recordNumber, [&](PlayerRecord& stored) {
      stored.place = defenderPlace;
      if (settings_.ResetCountsOnSave) stored.timesChallenged = stored.timesLost = 0;
      stored.lastPlayed = call_.TodayStamp;
    });
    defender.place = callerNow;
    CurrentPlayer.place = defenderPlace;
    exchanged = true;
  });
  return exchanged;
}

// Points are added, not set: what the play flow added in memory since the load goes
// onto what the file holds now, so points another node gave either player meanwhile stay.
void Roster::SavePointsResult(int defenderPlace, bool answeredCorrectly) {
  RecordFile file = OpenForUpdate();
  UpdateThenSync(door_, file, locks, settings_.RosterFile, "points", [&] {
    if (defenderPlace > 0 && defenderPlace < static_cast<int>(ranking.size())) {
      const PlayerRecord& defender = ranking[defenderPlace];
      const int32 gained = defender.points - pointsAsStored_[defenderPlace];
      UpdateRecord(door_, file, defender.recordNumber, [&](PlayerRecord& stored) {
        stored.points += gained;
        if (answeredCorrectly) {
          ++stored.timesChallenged;
          ++stored.timesLost;
        }
      });
      pointsAsStored_[defenderPlace] = defender.points;
    }
    const int32 gained = CurrentPlayer.points - callerPointsAsStored_;
    UpdateRecord(door_, file, CurrentPlayer.recordNumber, [&](PlayerRecord& stored) {
      if (settings_.ResetCountsOnSave) stored.timesChallenged = stored.timesLost = 0;
      stored.points += gained;
      stored.lastPlayed = call_.TodayStamp;
    });
    callerPointsAsStored_ = CurrentPlayer.points;
  });
}

}  // namespace trivarch
