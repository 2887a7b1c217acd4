/*
 * Turns roster records into comma-separated text and rebuilds a roster's bytes from such text. On
 * the way out, fields are quoted where a comma, a quote or blanks at the ends call for it. On the
 * way back, each line is split into fields, the fields are checked and put into a record, and the
 * records are laid out by number with free ones filling the gaps. The first line that does not fit
 * throws RosterExportError, so a partly good text yields no bytes at all.
 */
#include "tools/roster_export.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>

#include "platform/text.h"
#include "records/roster.h"

namespace trivarch {

namespace {

constexpr std::size_t kColumns = 11;
// Far past any board's roster; a record number beyond it is a mistake, not a roster to
// make gigabytes of.
constexpr int32 kMostRecords = 10'000'000;

// Inner quotes are doubled so that SplitFields can tell them from the closing one: the field A "B"
// becomes "A ""B""". The empty test comes before front() and back(), which must not be called on
// an empty string.
std::string Quoted(std::string_view field) {
  const bool plain = field.find_first_of(",\"") == std::string_view::npos &&
                     (field.empty() || (field.front() != ' ' && field.back() != ' '));
  if (plain) return std::string(field);
  std::string quoted = "\"";
  for (const char c : field) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

// The fields of a line, each taken as it stands (blanks included) or from between
// double quotes; nothing when a quote is not closed or text follows a closing one.
std::optional<std::vector<std::string>> SplitFields(std::string_view line) {
  // Starting with one empty field means that n commas outside quotes give n + 1 fields, so a line
  // ending in a comma, like that of a free record with no sex, still has its last column.
  std::vector<std::string> fields(1);
  bool quoted = false;
  bool closed = false;  // a quoted field has ended; only a comma may follow
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c != '"') {
        fields.back() += c;
      } else if (i + 1 < line.size() && line[i + 1] == '"') {
        fields.back() += '"';
        // Steps over the second quote of the pair, which would otherwise be taken for the closing
        // one.
        ++i;
      } else {
        quoted = false;
        closed = true;
      }
    } else if (c == ',') {
      fields.emplace_back();
      closed = false;
    } else if (c == '"' && fields.back().empty() && !closed) {
      // Only a quote at the very start of a field opens quoting; one that follows other text, as
      // in 6"2, falls to the last branch and is kept as a character.
      quoted = true;
    } else if (closed) {
      return std::nullopt;
    } else {
      fields.back() += c;
    }
  }
  if (quoted) return std::nullopt;
  return fields;
}

// Reads into a long long first, so that 40000 in an int16 column is parsed whole and refused by
// the range check instead of wrapping in the cast. The number must fill the field: "12x", " 12"
// and "+12" are refused, while "-3" passes where `lowest` allows it.
template <typename Int>
Int Number(int lineNumber, const std::string& text, std::string_view column, Int lowest,
           Int highest) {
  long long value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end || value < lowest || value > highest) {
    throw RosterExportError(
        lineNumber, "the " + std::string(column) + " \"" + text + "\" is not a whole number from " +
                        std::to_string(lowest) + " to " + std::to_string(highest));
  }
  return static_cast<Int>(value);
}

// A text too long for its column is refused, not cut, so a name never changes silently on its way
// into the roster.
std::string Text(int lineNumber, const std::string& text, std::string_view column,
                 std::size_t width) {
  if (text.size() > width) {
    throw RosterExportError(lineNumber, "the " + std::string(column) + " has " +
                                            std::to_string(text.size()) + " characters; at most " +
                                            std::to_string(width) + " fit");
  }
  for (const char c : text) {
    if (IsControlCharacter(c))
      throw RosterExportError(lineNumber,
                              "the " + std::string(column) + " holds a control character");
  }
  return text;
}

// The indexes into `f` follow the column order of kRosterExportHeader, so the two must change
// together. A free record's line goes through the same checks as a player's.
PlayerRecord ParseRecord(int lineNumber, std::string_view line) {
  const std::optional<std::vector<std::string>> fields = SplitFields(line);
  if (!fields) throw RosterExportError(lineNumber, "a quoted field is not closed properly");
  const std::vector<std::string>& f = *fields;
  if (f.size() != kColumns) {
    throw RosterExportError(lineNumber, std::to_string(f.size()) + " fields; a line needs " +
                                            std::to_string(kColumns) + ": " +
                                            std::string(kRosterExportHeader));
  }
  constexpr int16 kLow = std::numeric_limits<int16>::min();
  constexpr int16 kHigh = std::numeric_limits<int16>::max();
  PlayerRecord r;
  r.recordNumber = Number<int32>(lineNumber, f[0], "record", 1, kMostRecords);
  r.firstName = Text(lineNumber, f[1], "first name", kFirstNameWidth);
  r.lastName = Text(lineNumber, f[2], "last name", kLastNameWidth);
  r.fullName = Text(lineNumber, f[3], "full name", kFullNameWidth);
  r.lastPlayed = Text(lineNumber, f[4], "last played", kLastPlayedWidth);
  r.place = Number<int32>(lineNumber, f[5], "place", 0, kMaxStoredNumber);
  r.timesChallenged = Number<int16>(lineNumber, f[6], "times challenged", kLow, kHigh);
  r.timesLost = Number<int16>(lineNumber, f[7], "times lost", kLow, kHigh);
  r.reserved = Number<int16>(lineNumber, f[8], "reserved", kLow, kHigh);
  r.points = Number<int32>(lineNumber, f[9], "points", std::numeric_limits<int32>::min(),
                           std::numeric_limits<int32>::max());
  r.sex = Text(lineNumber, f[10], "sex", kSexWidth);
  return r;
}

}  // namespace

std::string FormatRosterExport(const std::vector<PlayerRecord>& records) {
  std::string text = std::string(kRosterExportHeader) + "\n";
  for (std::size_t i = 0; i < records.size(); ++i) {
    const PlayerRecord& r = records[i];
    if (r.isFree() && i + 1 < records.size()) continue;
    // The number written is the record's position in the file, not its stored recordNumber.
    text += std::to_string(i + 1) + "," + Quoted(r.firstName) + "," + Quoted(r.lastName) + "," +
            Quoted(r.fullName) + "," + Quoted(r.lastPlayed) + "," + std::to_string(r.place) + "," +
            std::to_string(r.timesChallenged) + "," + std::to_string(r.timesLost) + "," +
            std::to_string(r.reserved) + "," + std::to_string(r.points) + "," + Quoted(r.sex) +
            "\n";
  }
  return text;
}

std::string BuildRosterFromExport(std::string_view text) {
  std::vector<PlayerRecord> listed;
  int lineNumber = 0;
  for (std::string_view line : SplitLines(text)) {
    ++lineNumber;
    // A carriage return left on the line would make the header comparison fail and would end up in
    // the sex field.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (lineNumber == 1) {
      if (line != kRosterExportHeader)
        throw RosterExportError(
            1, "not a roster export: the first line must be " + std::string(kRosterExportHeader));
      continue;
    }
    if (Trim(line).empty()) continue;
    PlayerRecord record = ParseRecord(lineNumber, line);
    // The loop that builds the bytes compares only the next listed record with n, so a repeated or
    // smaller number would never match and would hold back every record after it.
    if (!listed.empty() && record.recordNumber <= listed.back().recordNumber) {
      throw RosterExportError(lineNumber, "record " + std::to_string(record.recordNumber) +
                                              " comes after record " +
                                              std::to_string(listed.back().recordNumber) +
                                              "; records go in increasing order");
    }
    listed.push_back(std::move(record));
  }
  if (listed.empty()) throw RosterExportError(lineNumber, "no records");
  // The last line decides the length because the numbers increase: a last record of 700 gives 700
  // records, one of 20 gives kRosterBlock.
  const int32 count = std::max<int32>(listed.back().recordNumber, kRosterBlock);
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(count) * kPlayerRecordSize);
  std::size_t next = 0;
  for (int32 n = 1; n <= count; ++n) {
    // With records 1 and 3 listed, n = 2 finds record 3 waiting and writes a free record, then n =
    // 3 takes it.
    const bool named = next < listed.size() && listed[next].recordNumber == n;
    bytes += EncodePlayerRecord(named ? listed[next++] : FreePlayerRecord(n));
  }
  return bytes;
}

}  // namespace trivarch
