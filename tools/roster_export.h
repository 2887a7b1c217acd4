// A roster as text and back: every record's every field, one record a line, in a
// comma-separated form a spreadsheet reads, so a sysop can keep, carry or mend a roster
// and make it again. A roster made from its export is the same file byte for byte.
//
//   record,first,last,full,played,place,challenged,lost,reserved,points,sex
//   1,VELA,MOREAU,VELA MOREAU,261222,1,3,1,0,2500,F
//   ...
//   500,XXXXXXXXXXXXXXX,XXXXXXXXXXXXXXX,XXXXXXXXXXXXXXX,000000,0,0,0,0,0,
//
// The first line names the columns. Every player has a line; so does the file's last
// record when it is free, which carries the file's length. The records no line names
// are free. A field holding a comma, a quote or blanks at its ends is put in double
// quotes, with a quote inside doubled.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "records/player_record.h"

namespace trivarch {

inline constexpr std::string_view kRosterExportHeader =
    "record,first,last,full,played,place,challenged,lost,reserved,points,sex";

// `records` are every whole record of the file in order.
std::string FormatRosterExport(const std::vector<PlayerRecord>& records);

struct RosterExportError : std::runtime_error {
  RosterExportError(int lineNumber, const std::string& problem)
      : std::runtime_error("line " + std::to_string(lineNumber) + ": " + problem) {}
};

// The roster file's bytes an export describes: the records it names, and free records
// for the others, up to its last line's record (and at least a new roster's 500).
std::string BuildRosterFromExport(std::string_view text);

}  // namespace trivarch
