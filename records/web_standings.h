// The standings as the board's web site shows them: every player in rank order with
// what the bulletins show of them, and the same as JSON (standings.json) for a site
// that draws its own page. Made from the roster's records as the file holds them.
#pragma once

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/dos_files.h"
#include "records/bulletins.h"
#include "records/player_record.h"

namespace trivarch {

struct WebBoard {
  std::string name;  // the BBS's name (configuration line 2), CP437
  bool pointsMode = false;
  bool useAlias = false;  // pyramid cells show the alias alone, as the bulletins do
  LocalTime builtAt;
  int utcOffsetMinutes = 0;
};

struct WebStandings {
  WebBoard board;
  std::vector<PlayerRecord> players;  // in rank order
  PyramidLabels labels;               // the pyramid's cells, as the bulletins draw them
  bool femaleTop = false;

  // The place a ranked player (0-based) holds: in points mode the pyramid follows the
  // points, so it is the rank.
  int32 PlaceOf(std::size_t index) const;
};

// The players of the roster (the records before the first free one, as the game reads
// them) in rank order: by place, or in points mode by points as the standings list them.
WebStandings RankForWeb(const WebBoard& board, std::vector<PlayerRecord> records);

// "2026-12-30T21:40:05+01:00".
std::string IsoTimestamp(const LocalTime& time, int utcOffsetMinutes);
// A yymmdd stamp as an ISO date ("261230" is 2026-12-30; years 80-99 are the 1900s);
// empty for "000000" (never played) or a stamp that is no date.
std::string IsoDateOfStamp(const std::string& yymmdd);

// standings.json, line by line (a large roster's file is never held whole in memory).
void StandingsJson(const WebStandings& standings, const LineSink& out);

}  // namespace trivarch
