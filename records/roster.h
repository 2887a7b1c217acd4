// The player roster: the file of player records, the ranking the play flow and the
// bulletins see the players through (the pyramid, or in points mode the standings), the
// caller's own record, and the updates after a challenge. Several nodes share the file without
// locks, so the file is never held open between operations and every update re-reads a record just
// before rewriting it.
#pragma once

#include <string>
#include <vector>

#include "door/door.h"
#include "records/player_record.h"
#include "records/points_sort.h"
#include "settings/settings.h"

namespace trivarch {

class RecordFile;

struct RosterState {
  bool isNewPlayer = true;
  int firstFreeRecord = 0;  // 0 = none found yet
  int playerCount = 0;      // points mode: players ordered by the last load (at least 1)
  bool rosterCreated = false;
};

// The pyramid: 28 places in 7 rows, row r holding places r(r-1)/2+1 .. r(r+1)/2.
inline constexpr int kPyramidPlaces = 28;
// A new roster file holds this many free records; the file grows by as many when a
// player registers and none is left.
inline constexpr int kRosterBlock = 500;
// The ranking always has entries 1..401 (more in points mode with more players).
inline constexpr int kRankingEntries = 401;

class Roster {
 public:
  Roster(Door& door, GameSettings& settings, CallState& call);

  // The players by rank, 1-based; entry 0 is unused. In pyramid mode entry p holds the
  // player at place p (1..28); in points mode it is the standings: entries
  // 1..playerCount hold the players by descending points.
  std::vector<PlayerRecord> ranking;
  PlayerRecord CurrentPlayer;
  RosterState state;
  // Points mode: (points, record number) pairs 1..playerCount; entry 0 unused.
  std::vector<PointsPair> PointsIndex;

  // Creates the file if missing, rebuilds the ranking and finds the caller by name.
  void LoadRoster();
  // Stores the caller (with CurrentPlayer.sex as chosen at start-up) in the first free
  // record; never overwrites a player, extending the file when no free record is left.
  void RegisterNewPlayer();
  // The 10-character cell label of a place; ten full blocks for an empty place.
  std::string PyramidLabel(int place) const;

  void MarkPlayedToday();
  // The updates after a challenge of `defenderPlace` (0 = the bonus game, no defender),
  // each re-reading a record just before it writes it back.
  void RecordFailedChallenge(int defenderPlace);
  void ExchangePlaces(int defenderPlace);
  void SavePointsResult(int defenderPlace, bool answeredCorrectly);

  // The caller's name as a roster fullName holds it (cut to the field, trailing blanks
  // dropped), so a long drop-file name still finds the record it registered.
  std::string CallerKey() const;

 private:
  const PlayerRecord& Entry(int index) const;
  PlayerRecord& EntryForWrite(int index);
  void ResetTable(int entries);
  void CreateRosterFile();
  void LoadPyramidMode(RecordFile& file);
  void LoadPointsMode(RecordFile& file);
  int FindFreeRecord(RecordFile& file, int from);

  Door& door_;
  GameSettings& settings_;
  CallState& call_;
};

}  // namespace trivarch
