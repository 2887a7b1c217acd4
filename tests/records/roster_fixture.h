// A roster on a test door, in a fresh board directory (the game's files are relative
// to it): settings naming the roster and bulletin files, today's stamp, and
// helpers to write and read roster records directly.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "game/records_on_door.h"
#include "platform/dos_files.h"
#include "records/player_record.h"
#include "records/roster.h"
#include "settings/settings.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_door.h"

namespace trivarch {

// Readable failures: a record shown by its fields rather than its bytes.
inline void PrintTo(const PlayerRecord& r, std::ostream* os) {
  *os << "{#" << r.recordNumber << " '" << r.firstName << "' '" << r.lastName << "' '" << r.fullName
      << "' played " << r.lastPlayed << " place " << r.place << " challenged " << r.timesChallenged
      << " lost " << r.timesLost << " reserved " << r.reserved << " points " << r.points << " sex '"
      << r.sex << "'}";
}

}  // namespace trivarch

namespace trivarch::testing {

// A player in record n at a place, never played.
inline PlayerRecord PlayerAt(int n, std::string first, std::string last, int place,
                             int32 points = 0, std::string sex = "M") {
  PlayerRecord r;
  r.recordNumber = n;
  r.firstName = first;
  r.lastName = last;
  r.fullName = first + " " + last;
  r.lastPlayed = "000000";
  r.place = place;
  r.points = points;
  r.sex = std::move(sex);
  return r;
}

class RosterTest : public ::testing::Test {
 protected:
  RosterTest() {
    settings.BoardDir = BoardDirectory(dir_.path());
    settings.RosterFile = "TRVAUSER.DAT";
    settings.PyramidBulletin = "PYRAMID.TXT";
    settings.PyramidBulletinAnsi = "PYRAMIDG.TXT";
    settings.StandingsBulletin = "STANDING.TXT";
    settings.StandingsBulletinAnsi = "STANDNGG.TXT";
    call.TodayStamp = "261222";
    call.CallerLastName = "SMITH";
    call.SysopFirst = "Grace";
    call.SysopLast = "Hopper";
    call.SysopName = "Grace Hopper";
    ConnectToDoor(door.output(), door.shutdown(), roster);
  }

  static PlayerRecord Player(int n, std::string first, std::string last, int place,
                             int32 points = 0, std::string sex = "M") {
    return PlayerAt(n, std::move(first), std::move(last), place, points, std::move(sex));
  }

  // A roster file holding `players` as records 1.., then `freeRecords` free records.
  void WriteRoster(const std::vector<PlayerRecord>& players, int freeRecords = 500) {
    RecordFile file(roster.FilePath(), kPlayerRecordSize, RecordFile::Mode::kReadWriteCreate, 0);
    int n = 0;
    for (const PlayerRecord& p : players) file.Write(++n, EncodePlayerRecord(p));
    for (int i = 0; i < freeRecords; ++i, ++n)
      file.Write(n + 1, EncodePlayerRecord(FreePlayerRecord(n + 1)));
  }
  void StoreRecord(const PlayerRecord& record) {
    RecordFile file(roster.FilePath(), kPlayerRecordSize, RecordFile::Mode::kReadWrite, 0);
    file.Write(record.recordNumber, EncodePlayerRecord(record));
  }
  PlayerRecord StoredRecord(int n) {
    RecordFile file(roster.FilePath(), kPlayerRecordSize, RecordFile::Mode::kRead, 0);
    return DecodePlayerRecord(file.Read(n));
  }
  std::int64_t StoredCount() {
    RecordFile file(roster.FilePath(), kPlayerRecordSize, RecordFile::Mode::kRead, 0);
    return file.Count();
  }
  void SetCaller(const std::string& first, const std::string& last) {
    door.caller.FirstName = first;
    door.caller.UserName = first + " " + last;
    call.CallerLastName = last;
  }
  std::string ScreenRow(int row) { return td_.console.RowText(row); }

  TempDir dir_;
  TestDoor td_{BoardDirectory(dir_.path()), TestDoor::Call::kLocal};
  Door& door = td_.door;
  GameSettings settings;
  CallState call;
  Roster roster{settings, call, door.caller};
};

}  // namespace trivarch::testing
