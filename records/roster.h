// The player roster: the file of player records, the ranking the play flow and the
// bulletins see the players through (the pyramid, or in points mode the standings), the
// caller's own record, and the updates after a challenge. Several nodes share the file: it is
// never held open between operations, every update re-reads its records under the roster
// lock just before rewriting them, and loads read it under that lock shared.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dropfile/caller_record.h"
#include "records/player_record.h"
#include "records/points_sort.h"
#include "records/record_reports.h"
#include "records/shared_file_lock.h"
#include "settings/settings.h"

namespace trivarch {

class RecordFile;
class RosterRecords;

struct RosterState {
  bool isNewPlayer = true;
  int32 firstFreeRecord = 0;  // 0 = none found yet
  int32 playerCount = 0;      // points mode: players ordered by the last load (at least 1)
  bool rosterCreated = false;
  // The board called the caller SYSOP: the sysop's names from the configuration are
  // theirs. Never set by a name the door itself filled in.
  bool callerIsSysop = false;
};

// The pyramid: 28 places in 7 rows, row r holding places r(r-1)/2+1 .. r(r+1)/2.
inline constexpr int kPyramidPlaces = 28;
// A new roster file holds this many free records; the file grows by as many when a
// player registers and none is left.
inline constexpr int kRosterBlock = 500;
// The ranking has entries 1..401 in both modes; in points mode it holds the first 401
// players of the standings, which reach every place the play flow can challenge.
inline constexpr int kRankingEntries = 401;
// Places are stored in 16 bits: a pyramid-mode roster holds no more players than this.
inline constexpr int32 kMaxPyramidPlayers = kMaxStoredNumber;
// The place number the error log names for the registration of a new player.
inline constexpr int kPlaceRegister = 412;

// Why an outcome could not be stored as the caller played it. Another node or the
// sysop changed the roster while the caller answered: the caller's day stays unspent.
enum class SaveRefusal {
  kNone,
  kDefenderMoved,  // the defender no longer stands at the place challenged
  kOutOfReach,     // the caller now stands where that place is out of their reach
  kRecordTaken,    // the caller's or the defender's record is no longer theirs
  kNotWritten,     // the roster file took none of it (a full disk); logged for the sysop
};

// True when a caller at `callerPlace` may challenge `place`: one of the three places
// above, or from below the pyramid one of its last three.
constexpr bool InReach(int32 callerPlace, int32 place) {
  const int32 first = std::clamp(callerPlace - 3, 1, kPyramidPlaces - 2);
  const int32 last = std::clamp(callerPlace - 1, 3, kPyramidPlaces);
  return place >= first && place <= last && place < callerPlace;
}

// A player as the points standings list them.
struct Standing {
  std::string_view
      fullName;  // as a record's text reads: control characters blanked, no trailing blank
  int32 points = 0;
};

class Roster {
 public:
  // `caller` is the call's caller record: the roster finds the caller by its name, and
  // settles the names of the board's SYSOP in it (the sysop's from `call`).
  Roster(GameSettings& settings, CallState& call, CallerRecord& caller);

  // The players by rank, 1-based; entry 0 is unused. In pyramid mode entry p holds the
  // player at place p (1..28); in points mode it is the top of the standings: entry i
  // holds the i-th player by descending points.
  std::vector<PlayerRecord> ranking;
  PlayerRecord CurrentPlayer;
  RosterState state;
  // Points mode: (points, record number) pairs 1..playerCount in standings order.
  std::vector<PointsPair> PointsIndex;

  // Creates the file if missing, rebuilds the ranking and finds the caller by name. A
  // record's number in memory is its position in the file.
  void LoadRoster() {
    PrepareLoad();
    LoadRecords();
  }
  // The two halves of a load. The first settles the caller's name, empties the table
  // and creates a missing file (true when it did); the second reads the records under
  // the roster's shared lock, so that it may run while the node holds another lock (the
  // bulletins' turn). The second alone brings the ranking and the caller's values up to
  // what the file holds now; it repairs an update a killed node left half done first.
  bool PrepareLoad();
  void LoadRecords();
  // The caller's own record read again (cheaper than a load): false when it is no
  // longer the caller's (the sysop removed them during the call).
  bool RefreshCaller();
  // Stores the caller (with CurrentPlayer.sex as chosen at start-up) in the first free
  // record; never overwrites a player, extending the file when no free record is left.
  // False, with nothing written, when the pyramid has no place left for a new player.
  bool RegisterNewPlayer();
  // The 10-character cell label of a place; ten full blocks for an empty place.
  std::string PyramidLabel(int place) const;
  // Points mode: the player at `rank` (1..playerCount) of the last load.
  Standing StandingAt(int32 rank) const;

  // False, with nothing written, when the caller's record is no longer theirs.
  bool MarkPlayedToday();
  // The updates after a challenge of `defenderPlace` (0 = the bonus game, no defender),
  // each under the roster lock, re-reading the records it changes and writing them
  // whole. No record is written that now holds another player than the one this call
  // read there. An exchange is refused, with nothing exchanged, unless the defender
  // still stands at the place and the caller one to three places below it; a refused
  // exchange or points result gives the caller back the day MarkPlayedToday spent.
  // In points mode one SavePointsResult stores the whole outcome, won or failed (the
  // defender's count with their points); RecordFailedChallenge is the pyramid's failure
  // and the failed bonus game's.
  void RecordFailedChallenge(int defenderPlace);
  SaveRefusal ExchangePlaces(int defenderPlace);
  SaveRefusal SavePointsResult(int defenderPlace, bool answeredCorrectly);

  const CallState& call() const { return call_; }
  // The roster file, named from the board directory.
  std::string FilePath() const { return settings_.BoardDir.PathOf(settings_.RosterFile); }
  const GameSettings& settings() const { return settings_; }

  // How long the roster's lock is waited for, what is done when it cannot be had, and
  // the tests' hook inside it.
  SharedLockOptions locks;
  // Where the faults the roster recovers from go (repairs, results the disk refused).
  RecordReports reports;
  // The caller's name as a roster fullName holds it (cut to the field, trailing blanks
  // dropped), so a long drop-file name still finds the record it registered.
  std::string CallerKey() const;

 private:
  const PlayerRecord& Entry(int index) const;
  void ResetTable();
  bool CreateRosterFile();
  void LoadPyramidMode(const RosterRecords& records);
  void LoadPointsMode(const RecordFile& file);
  void IndexPointsPlayers(const RosterRecords& records, std::int64_t count);
  int32 CallerRank() const;
  void FillPointsTable(std::string_view table, int32 callerRank);
  std::string_view NameOfRecord(int32 n) const;
  struct FreeRecord {
    int32 number = 0;  // 0 = none can be had
    int32 place = 0;   // the place below every player's
  };
  FreeRecord FindFreeRecord(RecordFile& file);
  RecordFile OpenForUpdate() const;
  void Repair(RecordFile& file, int place);
  void RememberStoredPoints();
  std::optional<PlayerRecord> ReadOwned(const RecordFile& file, int32 n,
                                        std::string_view owner) const;
  void WriteWhole(RecordFile& file, const std::vector<PlayerRecord>& records,
                  std::string_view operation);
  void GiveBackTheDay(RecordFile& file);
  void RepairUnderLock();
  void LockForLoad(const RecordFile& file, std::optional<SharedFileLock>& lock);
  SaveRefusal ExchangeUnderLock(RecordFile& file, int defenderPlace);
  SaveRefusal RefusedIfUnwritten(RecordFile& file, const std::function<SaveRefusal()>& save);
  SaveRefusal SavePointsUnderLock(RecordFile& file, int defenderPlace, bool answeredCorrectly);

  GameSettings& settings_;
  CallState& call_;
  CallerRecord& caller_;
  // Points mode: every player's full name, one after another in record order; the
  // standings need them all, the rest of a record only for the table's players.
  std::string names_;
  std::vector<std::uint32_t>
      nameEnds_;                      // entry n: where record n's name ends (a free one's is empty)
  std::vector<int32> callerRecords_;  // the records that hold the caller's name
  // The points of the ranking's entries and of the caller as the file held them at the
  // last load or save: a save adds what memory gained since.
  std::vector<int32> pointsAsStored_;
  int32 callerPointsAsStored_ = 0;
  // The caller's lastPlayed before MarkPlayedToday spent the day: what a refused
  // outcome puts back.
  std::string playedBefore_ = std::string(kNeverPlayed);
};

}  // namespace trivarch
