/*
 * Builds the board's web files from its configuration and roster. The configuration gives the
 * board's name, points mode and roster path; the roster is then opened for reading, its records
 * are ranked, and the pages are written. Each step needs the one before it, and a failure prints
 * its reason to `err` and ends the run with the bad input code.
 */
#include "tools/web_command.h"

#include <optional>

#include "platform/board_directory.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "records/web_files.h"
#include "settings/config_audit.h"
#include "settings/config_lines.h"
#include "tools/locked_roster.h"
#include "tools/roster_command.h"
#include "tools/sysop_files.h"

namespace trivarch {

namespace {

struct WebSource {
  WebBoard board;
  std::string rosterPath;
};

// The BBS's name, the roster and the mode, as the door reads them from the configuration
// (a relative roster taken from the configuration's directory).
std::optional<WebSource> ReadWebSource(const std::string& configPath, std::ostream& err) {
  const std::optional<std::string> text = ReadSysopFile(configPath);
  if (!text) {
    err << configPath << ": cannot be read\n";
    return std::nullopt;
  }
  WebSource source;
  for (const ConfigValue& v : ReadConfigValues(*text).values) {
    const std::string name = v.info->name;
    if (name == "BbsProgramName") source.board.name = Trim(v.value);
    // If a setting appears more than once among the values, the last one read wins.
    if (name == "RosterFile") source.rosterPath = v.value;
    if (name == "PointsMode") source.board.pointsMode = UpperCase(v.value) == "Y";
  }
  // Checked before the path is resolved, while a missing setting can still be told from a real
  // path.
  if (Trim(source.rosterPath).empty()) {
    err << configPath << ": names no roster file (setting 2)\n";
    return std::nullopt;
  }
  source.rosterPath = ResolveSettingPath(BoardDirectory().OfFile(configPath), source.rosterPath);
  return source;
}

}  // namespace

int RunWebCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() < 2 || args.size() > 3 || (args.size() == 3 && args[2] != "--alias")) {
    err << "usage: trivarch-roster web CONFIG DIR [--alias]\n";
    return kRosterToolUsage;
  }
  std::optional<WebSource> source = ReadWebSource(args[0], err);
  if (!source) return kRosterToolBadInput;
  // The usage check has already made sure that a third word can only be --alias.
  source->board.useAlias = args.size() == 3;
  std::optional<LockedRoster> roster =
      LockedRoster::Open(source->rosterPath, LockedRoster::Access::kRead, err);
  if (!roster) return kRosterToolBadInput;
  RealClock clock;
  source->board.builtAt = clock.Now();
  // Taken for the same instant as builtAt, so the two agree even when the clock is about to change
  // for summer time.
  source->board.utcOffsetMinutes = UtcOffsetMinutes(source->board.builtAt);
  // The board's fields must all be set by now, since the ranking takes them along; the records are
  // moved out and not used again here.
  const WebStandings standings = RankForWeb(source->board, std::move(roster->records));
  const std::vector<WebFileFailure> failures = WriteWebFiles(args[1], standings);
  // Names every file that failed before giving up, not just the first.
  for (const WebFileFailure& failure : failures) err << failure.what << ": not written\n";
  if (!failures.empty()) return kRosterToolBadInput;
  out << args[1] << ": index.html, pyramid.html and standings.json written ("
      << standings.players.size() << " players)\n";
  return kRosterToolOk;
}

}  // namespace trivarch
