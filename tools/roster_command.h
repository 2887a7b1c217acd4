// A roster file seeded with players before anyone has called, so that a new board (the
// demo above all) has players above its first caller to challenge. The sysop writes the
// players in text form, one per line: FIRST,LAST,SEX[,POINTS], in place order.
//
// The sysop's roster tool, trivarch-roster:
//   trivarch-roster create PLAYERS.csv OUT.DAT   write a new roster holding those players
//   trivarch-roster create --from EXPORT.csv OUT.DAT  the roster an export describes
//   trivarch-roster export ROSTER CSV            every record's every field (CSV "-":
//                                                standard output); see roster_export.h
//   trivarch-roster backup ROSTER DIR            a copy named with the date and time
//   trivarch-roster list ROSTER                  print the players of a roster
//   trivarch-roster show ROSTER NAME             print one player's record
//   trivarch-roster remove ROSTER NAME           take a player off the roster (in place)
//   trivarch-roster reset ROSTER --points|--places|--challenges|--played|--all
//                                                start a new season, keeping the names
//   trivarch-roster web CONFIG DIR [--alias]     the board's web pages (tools/web_command.h)
// All but create take the roster lock without waiting and refuse while a node holds it
// (a node holds it for milliseconds, never while a caller thinks). They are safe while
// callers are on: no record moves, and a door checks a record's name before it writes.
// Exit codes: 0 done, 1 bad input, an existing file, an unknown player or a roster in
// use (nothing is written), 2 usage.
#pragma once

#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "records/player_record.h"

namespace trivarch {

inline constexpr int kRosterToolOk = 0;
inline constexpr int kRosterToolBadInput = 1;
inline constexpr int kRosterToolUsage = 2;

// A line that cannot become a player; `lineNumber` counts from 1.
struct RosterSeedError : std::runtime_error {
  RosterSeedError(int lineNumber, const std::string& problem)
      : std::runtime_error("line " + std::to_string(lineNumber) + ": " + problem),
        lineNumber(lineNumber) {}
  int lineNumber;
};

// Every non-blank line (CR LF or LF ended) as a player, fields trimmed of blanks and
// upper-cased: the k-th player becomes record k at place k, never played, with no
// challenges. Throws RosterSeedError for the first line that does not fit a record,
// repeats an earlier player's full name, or would go past the roster's 500 records.
std::vector<PlayerRecord> ParseRosterSeed(std::string_view text);

// The bytes of a new roster file: `players` as they stand, then free records numbered
// on from them up to the 500 records a newly created roster has.
std::string BuildSeededRoster(const std::vector<PlayerRecord>& players);

// The players in a roster file's bytes: its whole records that are not free. In the tool's list
// form, one "place,first,last,sex,points,lastPlayed" per line.
std::vector<PlayerRecord> ReadRosterPlayers(std::string_view bytes);
std::string FormatRosterPlayers(const std::vector<PlayerRecord>& players);

// `args` are the words after the program name.
int RunRosterTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace trivarch
