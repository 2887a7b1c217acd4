#include "records/roster.h"

#include <algorithm>

#include "dropfile/normalise.h"
#include "platform/dos_files.h"
#include "records/pyramid_label.h"

namespace trivarch {

namespace {

// Place numbers the error log names for faults in the roster file.
constexpr int kPlaceLoad = 410;
constexpr int kPlaceCreate = 411;
constexpr int kPlaceRegister = 412;
constexpr int kPlaceUpdate = 413;

PlayerRecord ReadRecord(const RecordFile& file, int n) { return DecodePlayerRecord(file.Read(n)); }

// Reads record n fresh from the file, lets `change` alter it and writes it back, so
// every field the change leaves alone keeps what another node may just have stored.
template <typename Change>
void UpdateRecord(RecordFile& file, int n, Change change) {
  PlayerRecord record = ReadRecord(file, n);
  change(record);
  file.Write(n, EncodePlayerRecord(record));
}

}  // namespace

Roster::Roster(Door& door, GameSettings& settings, CallState& call)
    : door_(door), settings_(settings), call_(call) {
  ResetTable(kRankingEntries);
  PointsIndex.resize(kRankingEntries + 1);
}

void Roster::ResetTable(int entries) {
  ranking.assign(std::max(entries, kRankingEntries) + 1, EmptyTableEntry());
}

const PlayerRecord& Roster::Entry(int index) const {
  static const PlayerRecord kEmpty = EmptyTableEntry();
  if (index < 1 || index >= static_cast<int>(ranking.size())) return kEmpty;
  return ranking[index];
}

PlayerRecord& Roster::EntryForWrite(int index) {
  if (index >= static_cast<int>(ranking.size())) ranking.resize(index + 1, EmptyTableEntry());
  return ranking[index];
}

std::string Roster::CallerKey() const {
  return TrimTrailingBlanks(FixedField(door_.caller.UserName, kFullNameWidth));
}

void Roster::CreateRosterFile() {
  RecordFile file(settings_.RosterFile, kPlayerRecordSize, RecordFile::Mode::kReadWriteCreate,
                  kPlaceCreate);
  for (int n = 1; n <= kRosterBlock; ++n)
    file.Write(n, EncodePlayerRecord(FreePlayerRecord(static_cast<int16>(n))));
}

void Roster::LoadRoster() {
  door_.ClearScreen();
  door_.DoorPrint("Hold on a second while I get the other players",
                  {.fg = 11, .row = 10, .col = 1, .newLine = true, .centre = true});
  state.isNewPlayer = true;

  CallerRecord& caller = door_.caller;
  if (TrimTrailingBlanks(caller.UserName) == "SYSOP" ||
      TrimTrailingBlanks(caller.FirstName) == "SYSOP")
    caller.UserName = UpperCase(door_.state.SysopName);

  ResetTable(kRankingEntries);

  // A file without a single record (cut short by a full disk, say) is made anew, as a
  // missing one is: there is no player in it to lose.
  const bool holdsRecords =
      DosFileExists(settings_.RosterFile) &&
      RecordFile(settings_.RosterFile, kPlayerRecordSize, RecordFile::Mode::kRead, kPlaceLoad)
              .Count() > 0;
  if (!holdsRecords) {
    door_.DoorPrint("Creating new Users File",
                    {.fg = 15, .col = 1, .newLine = true, .centre = true, .markup = true});
    CreateRosterFile();
    state.rosterCreated = true;
  }

  RecordFile file(settings_.RosterFile, kPlayerRecordSize, RecordFile::Mode::kRead, kPlaceLoad);
  if (settings_.PointsMode)
    LoadPointsMode(file);
  else
    LoadPyramidMode(file);
}

void Roster::LoadPyramidMode(RecordFile& file) {
  const std::string key = CallerKey();
  const auto count = file.Count();
  for (std::int64_t n = 1; n <= count; ++n) {
    PlayerRecord record = ReadRecord(file, static_cast<int>(n));
    if (state.firstFreeRecord == 0 && record.isFree()) {
      state.firstFreeRecord = static_cast<int>(n);
      break;
    }
    if (record.place > 0 && record.place <= kPyramidPlaces) ranking[record.place] = record;
    if (record.fullName == key) {
      CurrentPlayer = record;
      state.isNewPlayer = false;
    }
  }
}

void Roster::LoadPointsMode(RecordFile& file) {
  PointsIndex.assign(1, PointsPair{});
  int players = 0;
  const auto count = file.Count();
  for (std::int64_t n = 1; n <= count; ++n) {
    PlayerRecord record = ReadRecord(file, static_cast<int>(n));
    if (record.isFree()) {
      state.firstFreeRecord = static_cast<int>(n);
      break;
    }
    ++players;
    PointsIndex.push_back({record.points, record.recordNumber});
  }

  door_.DoorPrint("Sorting Points!", {.fg = 15, .row = 12, .col = 1, .centre = true});
  state.playerCount = players;
  if (players == 0) {
    state.playerCount = 1;
    PointsIndex.push_back({0, 1});
  }
  SortByPoints(PointsIndex, state.playerCount);
  if (static_cast<int>(PointsIndex.size()) <= kRankingEntries)
    PointsIndex.resize(kRankingEntries + 1);

  ResetTable(state.playerCount);
  state.isNewPlayer = true;
  const std::string key = CallerKey();
  for (int i = 1; i <= state.playerCount; ++i) {
    PlayerRecord record = ReadRecord(file, PointsIndex[i].recordNumber);
    ranking[i] = record;
    if (record.fullName == key) {
      CurrentPlayer = record;
      CurrentPlayer.place = static_cast<int16>(i);
      state.isNewPlayer = false;
    }
  }
}

int Roster::FindFreeRecord(RecordFile& file, int from) {
  // Another node may have taken the record since the load, and a full roster has none:
  // look on from the expected one and grow the file rather than overwrite a player.
  const auto count = file.Count();
  for (std::int64_t n = std::max(from, 1); n <= count; ++n)
    if (ReadRecord(file, static_cast<int>(n)).isFree()) return static_cast<int>(n);
  const int first = static_cast<int>(count) + 1;
  for (int n = first; n < first + kRosterBlock; ++n)
    file.Write(n, EncodePlayerRecord(FreePlayerRecord(static_cast<int16>(n))));
  return first;
}

void Roster::RegisterNewPlayer() {
  CallerRecord& caller = door_.caller;
  if (caller.FirstName.empty()) caller.FirstName = UpperCase(door_.state.SysopFirst);
  if (UpperCase(call_.CallerLastName) == "SYSOP")
    call_.CallerLastName = UpperCase(door_.state.SysopLast);

  door_.DoorPrint("Welcome to Trivarch", {.fg = 12, .row = 5, .col = 1, .centre = true});

  RecordFile file(settings_.RosterFile, kPlayerRecordSize, RecordFile::Mode::kReadWrite,
                  kPlaceRegister);
  const int freeRecord =
      FindFreeRecord(file, state.firstFreeRecord == 0 ? 1 : state.firstFreeRecord);

  PlayerRecord record;
  record.recordNumber = static_cast<int16>(freeRecord);
  record.firstName = caller.FirstName;
  record.lastName = call_.CallerLastName;
  record.fullName = caller.UserName;
  record.lastPlayed = std::string(kNeverPlayed);
  record.place = static_cast<int16>(freeRecord);
  record.sex = CurrentPlayer.sex;
  const std::string bytes = EncodePlayerRecord(record);
  file.Write(freeRecord, bytes);

  // What memory holds is what the file now holds: names cut to their fields.
  record = DecodePlayerRecord(bytes);
  EntryForWrite(freeRecord) = record;
  CurrentPlayer = record;
}

std::string Roster::PyramidLabel(int place) const {
  return CellLabel(Entry(place), call_.UseAlias);
}

void Roster::MarkPlayedToday() {
  RecordFile file(settings_.RosterFile, kPlayerRecordSize, RecordFile::Mode::kReadWrite,
                  kPlaceUpdate);
  UpdateRecord(file, CurrentPlayer.recordNumber,
               [&](PlayerRecord& stored) { stored.lastPlayed = call_.TodayStamp; });
}

void Roster::RecordFailedChallenge(int defenderPlace) {
  RecordFile file(settings_.RosterFile, kPlayerRecordSize, RecordFile::Mode::kReadWrite,
                  kPlaceUpdate);
  if (defenderPlace > 0)
    UpdateRecord(file, Entry(defenderPlace).recordNumber,
                 [](PlayerRecord& stored) { ++stored.timesChallenged; });
  UpdateRecord(file, CurrentPlayer.recordNumber,
               [&](PlayerRecord& stored) { stored.lastPlayed = call_.TodayStamp; });
}

void Roster::ExchangePlaces(int defenderPlace) {
  if (defenderPlace <= 0) return;
  PlayerRecord& defender = EntryForWrite(defenderPlace);
  std::swap(CurrentPlayer.place, defender.place);

  RecordFile file(settings_.RosterFile, kPlayerRecordSize, RecordFile::Mode::kReadWrite,
                  kPlaceUpdate);
  UpdateRecord(file, defender.recordNumber, [&](PlayerRecord& stored) {
    stored.place = defender.place;
    ++stored.timesChallenged;
    ++stored.timesLost;
  });
  UpdateRecord(file, CurrentPlayer.recordNumber, [&](PlayerRecord& stored) {
    stored.place = CurrentPlayer.place;
    if (settings_.ResetCountsOnSave) stored.timesChallenged = stored.timesLost = 0;
    stored.lastPlayed = call_.TodayStamp;
  });
}

void Roster::SavePointsResult(int defenderPlace, bool answeredCorrectly) {
  RecordFile file(settings_.RosterFile, kPlayerRecordSize, RecordFile::Mode::kReadWrite,
                  kPlaceUpdate);
  if (defenderPlace > 0) {
    const PlayerRecord& defender = Entry(defenderPlace);
    UpdateRecord(file, defender.recordNumber, [&](PlayerRecord& stored) {
      stored.points = defender.points;
      if (answeredCorrectly) {
        ++stored.timesChallenged;
        ++stored.timesLost;
      }
    });
  }
  UpdateRecord(file, CurrentPlayer.recordNumber, [&](PlayerRecord& stored) {
    if (settings_.ResetCountsOnSave) stored.timesChallenged = stored.timesLost = 0;
    stored.points = CurrentPlayer.points;
    stored.lastPlayed = call_.TodayStamp;
  });
}

}  // namespace trivarch
