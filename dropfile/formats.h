// The table of drop-file formats: which path selects which kind, and the reader and
// writer of each. OpenDoor picks the reader from here and CloseDoor the writer.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "dropfile/caller_record.h"
#include "dropfile/kept_records.h"
#include "platform/clock.h"

namespace trivarch {

// What a reader or writer works on besides the record.
struct DropFileContext {
  CallerRecord& caller;
  std::string path;             // the drop file's path as configured (case as written)
  LocalTime now;                // for the readers' "current time" defaults and writers' stamps
  int timeAdjust = 0;           // minutes the sysop took from the caller
  std::string sysopName{};      // from the door configuration
  bool lineHandedOver = false;  // "/FD" or "/CONNECT:": the command line gives the line
  // What the formats keep from reading to write-back: the record files' raw records and
  // what each format passes through (dropfile/kept_records.h).
  KeptRecords* kept = nullptr;
  std::function<std::optional<std::string>(const std::string&)> getenv = nullptr;
  std::vector<std::string> notes = {};  // what a reader wants said in the activity log
  // The sysop's names from the door configuration, beside sysopName; a TRIBBS.SYS
  // reader replaces all three with the board's own.
  std::string sysopFirst{}, sysopLast{};

  // The records a drop-file table fills (dropfile/field_layout.h): the caller record,
  // and the format's record of what it passes through, kept with the raw records.
  template <typename Record>
  Record& Part() {
    if constexpr (std::is_same_v<Record, CallerRecord>) {
      return caller;
    } else {
      return std::get<Record>(Kept().passedThrough);
    }
  }
  template <typename Record>
  const Record& Part() const {
    if constexpr (std::is_same_v<Record, CallerRecord>) {
      return caller;
    } else {
      return std::get<Record>(Kept().passedThrough);
    }
  }
  // The raw records and passed-through lines; a logic error when the caller gave none.
  KeptRecords& Kept() const;
};

// A reader's expected refusal of the call before it starts: the door shows the message
// (none: it ends silently), waits, and ends without writing anything back.
struct DropFileRefusal {
  std::string message;
  int waitSeconds = 0;
};

using DropFileReader = void (*)(DropFileContext&);
using DropFileWriter = void (*)(DropFileContext&);

// How a drop-file path selects its format: by the file name it ends with, or (for
// DORINFOx.DEF, whose node digit may be missing) by a word within its last 12 characters.
struct PathMatch {
  enum class Rule { kEndsWith, kWithinLast12 };
  Rule rule;
  const char* text;

  bool Selects(std::string_view upperPath) const;
};

// One row per drop-file kind. Line-per-value formats implement `read` and `write` with
// a line table (dropfile/line_file.h), record formats with a field table over their
// little-endian records.
struct DropFileFormat {
  DropFileType type;
  const char* name;  // "DOOR.SYS", "DORINFOx.DEF", ... as messages show it
  PathMatch match;   // which configured paths select this kind
  int place;         // place number of the reader in the error log
  DropFileReader read;
  DropFileWriter write;  // null: nothing is written back
};

// What the place of an error tells the error trap about the caller's line.
enum class ErrorPlaceKind {
  // Reading a drop file the door opens no line before (PCBOARD.SYS, USERS.SYS,
  // DOOR.SYS, CALLINFO.BBS, DORINFOx.DEF): the call is left local, its error screen
  // the sysop's alone.
  kBeforeTheLine,
  kElsewhere,
};
ErrorPlaceKind KindOfErrorPlace(int place);

// The format selected by the end of the upper-cased path, or null when none matches.
const DropFileFormat* FindDropFileFormat(std::string_view upperPath);
// The format of a kind, or null for kinds outside the table (0, 5, above 11).
const DropFileFormat* FormatForType(DropFileType type);

}  // namespace trivarch
