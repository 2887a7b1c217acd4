// What each drop-file format only passes through: values the door and the game never
// use, read only so that the write-back gives the board its lines (or, for USERS.SYS,
// its bytes) as it wrote them. Each format's record holds its own lines, named by the
// line (or byte offset) of that format they come from, and by what they hold where
// the format's reader takes something from them. They live beside the caller record,
// from the reading to the write-back (KeptRecords).
#pragma once

#include <string>
#include <tuple>

#include "platform/text.h"

namespace trivarch {

struct CallinfoBbsLines {
  std::string line10;
  std::string logOnLine11;  // the log-on time in its first five characters
  int32 line16 = 0;
  std::string lastCallLine18;  // the date of the last call, mm/dd/yy or "Never."
  std::string line24, line27;
  std::string localLine28;  // "LOCAL" for a caller at the board's keyboard
  std::string line32;
  std::string errorCorrectionLine33;  // "MNP" within it for an error-corrected call
  std::string line34, line36;
  bool operator==(const CallinfoBbsLines&) const = default;
};

struct DorinfoDefLines {
  std::string speedLine5;  // the connect speed, then a blank and more
  std::string line13;
  bool operator==(const DorinfoDefLines&) const = default;
};

struct SfdoorsDatLines {
  int32 line8 = 0;
  std::string line9;
  std::string ansiLine10;    // "TRUE" for a caller with ANSI
  int32 logOnSeconds15 = 0;  // the log-on time in seconds since midnight
  int32 line16Seconds = 0;   // line 16's minutes as seconds, written back in minutes
  std::string line17, line18, line19, line20, line22, line23;
  int32 line25 = 0;
  std::string line33;
  bool operator==(const SfdoorsDatLines&) const = default;
};

struct TribbsSysLines {
  std::string portSpeedLine14;  // "0": the connect speed; goes back as the board wrote it
  std::string line15;
  std::string sysopLine18;  // the board's sysop, who replaces the configuration's
  bool operator==(const TribbsSysLines&) const = default;
};

struct UserinfoDatLines {
  std::string line3;
  std::string logOnLine6;  // the log-on time in its first five characters
  std::string line7, line9;
  int16 line10 = 0, line11 = 0;
  std::string line12;
  int16 line13 = 0;
  std::string line14, line16;
  int32 line17 = 0, line18 = 0;
  bool operator==(const UserinfoDatLines&) const = default;
};

// USERS.SYS bytes by their offset in the record.
struct UsersSysFields {
  int32 dword154 = 0;
  int32 word224 = 0;  // an int16 in the file, widened
  int16 word226 = 0;
  int32 dword228 = 0, dword232 = 0;
  int16 byte236 = 0;
  int32 dword250 = 0;
  bool operator==(const UsersSysFields&) const = default;
};

// Every format's record, one of each type: a table names its format's record by type.
using PassedThrough = std::tuple<CallinfoBbsLines, DorinfoDefLines, SfdoorsDatLines, TribbsSysLines,
                                 UserinfoDatLines, UsersSysFields>;

}  // namespace trivarch
