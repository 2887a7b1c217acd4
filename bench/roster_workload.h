// A board's roster of any size for the roster benchmark, and what a call does with it:
// the load (and in points mode the sort) at start-up, and the load, sort and bulletin
// rebuild after a challenge. The caller is the player in the last record, so every load
// scans the whole roster to find them.
#pragma once

#include <fstream>
#include <random>
#include <string>

#include "game/records_on_door.h"
#include "game/roster_screens.h"
#include "records/player_record.h"
#include "records/roster.h"
#include "settings/settings.h"
#include "tests/support/test_door.h"

namespace trivarch::bench {

enum class PointsOrder { kFalling, kRising, kAllEqual, kRandom };

inline const char* PointsOrderName(PointsOrder order) {
  switch (order) {
    case PointsOrder::kFalling:
      return "sorted";
    case PointsOrder::kRising:
      return "reversed";
    case PointsOrder::kAllEqual:
      return "equal";
    case PointsOrder::kRandom:
      return "random";
  }
  return "";
}

inline PlayerRecord BenchPlayer(int n, int players, PointsOrder order, std::mt19937& random) {
  PlayerRecord r;
  r.recordNumber = static_cast<decltype(r.recordNumber)>(n);
  r.firstName = "PLAYER";
  r.lastName = "NUMBER" + std::to_string(n);
  r.fullName = r.firstName + " " + r.lastName;
  r.lastPlayed = "261222";
  r.place = static_cast<decltype(r.place)>(n);
  r.sex = n % 2 == 0 ? "F" : "M";
  switch (order) {
    case PointsOrder::kFalling:
      r.points = (players - n) * 10;
      break;
    case PointsOrder::kRising:
      r.points = n * 10;
      break;
    case PointsOrder::kAllEqual:
      r.points = 0;
      break;
    case PointsOrder::kRandom:
      r.points = static_cast<int32>(random() % 100000);
      break;
  }
  return r;
}

inline std::string BenchCallerName(int players) {
  return players > 0 ? "PLAYER NUMBER" + std::to_string(players) : "JOHN SMITH";
}

// `players` players in records 1.., then the 500 free records of a new roster.
inline void WriteBenchRoster(const std::string& path, int players, PointsOrder order) {
  std::mt19937 random(static_cast<unsigned>(players));
  std::string bytes;
  bytes.reserve((static_cast<std::size_t>(players) + kRosterBlock) * kPlayerRecordSize);
  for (int n = 1; n <= players; ++n)
    bytes += EncodePlayerRecord(BenchPlayer(n, players, order, random));
  for (int n = players + 1; n <= players + kRosterBlock; ++n) {
    PlayerRecord free = FreePlayerRecord(static_cast<decltype(free.recordNumber)>(n));
    bytes += EncodePlayerRecord(free);
  }
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The door, settings and roster of one call on a board whose files are in `dir`.
struct RosterCall {
  RosterCall(const std::string& dir, bool pointsMode, int players) {
    settings.RosterFile = dir + "/PLAYERS.DAT";
    settings.PyramidBulletin = dir + "/PYRAMID.TXT";
    settings.PyramidBulletinAnsi = dir + "/PYRAMID.ANS";
    settings.StandingsBulletin = dir + "/STANDING.TXT";
    settings.StandingsBulletinAnsi = dir + "/STANDING.ANS";
    settings.PointsMode = pointsMode;
    call.TodayStamp = "261222";
    call.CallerLastName = "NUMBER" + std::to_string(players);
    td.door.caller.UserName = BenchCallerName(players);
    td.door.caller.FirstName = "PLAYER";
    ConnectToDoor(td.door.output(), td.door.shutdown(), roster);
  }
  void StartUp() { LoadRosterOnScreen(td.door.output(), roster); }
  void Rebuild() { BuildBulletins(td.door.output(), td.door.clock(), roster, settings); }

  testing::TestDoor td{testing::TestDoor::Call::kLocal};
  GameSettings settings;
  CallState call;
  Roster roster{settings, call, td.door.caller};
};

}  // namespace trivarch::bench
