/*
 * Turns raw roster records into ranked standings and prints them as JSON. RankForWeb drops the
 * free records, sorts the rest by place or by points, and then fills the pyramid labels through
 * PlaceOf, which relies on the board's mode being set and the players being sorted. StandingsJson
 * walks that result in order, and only pyramid mode adds the rows of the pyramid.
 */
#include "records/web_standings.h"

#include <algorithm>
#include <cstdio>

#include "platform/text.h"
#include "records/points_sort.h"
#include "records/pyramid_label.h"
#include "records/pyramid_layout.h"
#include "records/web_text.h"

namespace trivarch {

namespace {

// A free record among the players is one the sysop removed; the players after it count.
std::vector<PlayerRecord> PlayersOnly(std::vector<PlayerRecord> records) {
  std::erase_if(records, [](const PlayerRecord& r) { return r.isFree(); });
  return records;
}

void SortByPlace(std::vector<PlayerRecord>& players) {
  // A place of 0 (a player stored past the 16-bit places) comes last.
  std::stable_sort(
      players.begin(), players.end(), [](const PlayerRecord& a, const PlayerRecord& b) {
        // Places 3, 0, 1 come out as 1, 3, 0; the stable sort keeps players with equal keys in
        // file order.
        const auto key = [](const PlayerRecord& p) { return p.place > 0 ? p.place : INT32_MAX; };
        return key(a) < key(b);
      });
}

// The order of the points standings, ties included.
void SortLikeStandings(std::vector<PlayerRecord>& players) {
  // SortByPoints is given the pairs with entry 0 as a filler, so ranks count from 1: three players
  // make four pairs, read back at 1 to 3. Here recordNumber holds an index into players, not a
  // roster record number.
  std::vector<PointsPair> pairs(1);
  for (std::size_t i = 0; i < players.size(); ++i)
    pairs.push_back({players[i].points, static_cast<int32>(i)});
  SortByPoints(pairs, static_cast<int>(players.size()));
  std::vector<PlayerRecord> sorted;
  sorted.reserve(players.size());
  // Each index occurs once among the pairs, so each player is moved from only once.
  for (std::size_t rank = 1; rank < pairs.size(); ++rank)
    sorted.push_back(std::move(players[static_cast<std::size_t>(pairs[rank].recordNumber)]));
  players.swap(sorted);
}

std::string JsonText(const std::string& cp437) { return JsonQuoted(ShownName(cp437)); }

std::string JsonDateOrNull(const std::string& yymmdd) {
  const std::string date = IsoDateOfStamp(yymmdd);
  return date.empty() ? "null" : JsonQuoted(date);
}

std::string PlayerJson(const WebStandings& s, std::size_t index) {
  const PlayerRecord& p = s.players[index];
  return "{\"rank\":" + std::to_string(index + 1) +
         ",\"place\":" + std::to_string(s.PlaceOf(index)) + ",\"name\":" + JsonText(p.fullName) +
         ",\"label\":" + JsonText(Trim(CellLabel(p, s.board.useAlias), kSpaces)) +
         ",\"sex\":" + JsonText(p.sex) + ",\"points\":" + std::to_string(p.points) +
         ",\"challenges\":" + std::to_string(p.timesChallenged) +
         ",\"losses\":" + std::to_string(p.timesLost) +
         ",\"lastPlayed\":" + JsonDateOrNull(p.lastPlayed) + "}";
}

// Pyramid mode: rows 1..7, each place with the name of its player or null; the last
// line closes the file.
void RowsJson(const WebStandings& s, const LineSink& out) {
  // Holds finished JSON fragments, either the bare word null or a quoted name, indexed by place;
  // entry 0 is unused.
  std::vector<std::string> names(kPyramidPlaces + 1, "null");
  for (std::size_t i = 0; i < s.players.size(); ++i) {
    const int32 place = s.PlaceOf(i);
    // The vector has no entry for a place beyond the pyramid, and place 0 means none, so such
    // players appear only in the players list.
    if (place >= 1 && place <= kPyramidPlaces) names[place] = JsonText(s.players[i].fullName);
  }
  out("\"rows\":[");
  for (int row = 1; row <= kPyramidRows; ++row) {
    std::string line = "[";
    for (int place = FirstPlaceOfRow(row); place <= LastPlaceOfRow(row); ++place) {
      if (place > FirstPlaceOfRow(row)) line += ',';
      line += "{\"place\":" + std::to_string(place) + ",\"name\":" + names[place] + "}";
    }
    // The last row also closes the rows array and the object that StandingsJson opened.
    out(line + (row < kPyramidRows ? "]," : "]]}"));
  }
}

}  // namespace

// In pyramid mode the stored place is returned, so gaps stay visible: with place 2 vacant, the
// player at place 3 has index 1 and rank 2.
int32 WebStandings::PlaceOf(std::size_t index) const {
  return board.pointsMode ? static_cast<int32>(index + 1) : players[index].place;
}

WebStandings RankForWeb(const WebBoard& board, std::vector<PlayerRecord> records) {
  WebStandings s;
  s.board = board;
  s.players = PlayersOnly(std::move(records));
  if (board.pointsMode)
    SortLikeStandings(s.players);
  else
    SortByPlace(s.players);
  const PlayerRecord empty = EmptyTableEntry();
  // Every cell starts as an empty entry, so places nobody holds still have a label.
  for (int place = 1; place <= kPyramidPlaces; ++place) s.labels[place] = CellLabel(empty, false);
  for (std::size_t i = 0; i < s.players.size(); ++i) {
    const int32 place = s.PlaceOf(i);
    if (place >= 1 && place <= kPyramidPlaces)
      s.labels[place] = CellLabel(s.players[i], board.useAlias);
    // Stays false when nobody holds place 1.
    if (place == 1) s.femaleTop = s.players[i].sex == "F";
  }
  return s;
}

std::string IsoTimestamp(const LocalTime& t, int utcOffsetMinutes) {
  // The sign is printed apart, since dividing a negative offset would put a minus into both parts:
  // -330 gives '-', 330 / 60 = 5 and 330 % 60 = 30, so "-05:30".
  const int offset = utcOffsetMinutes < 0 ? -utcOffsetMinutes : utcOffsetMinutes;
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", t.year, t.month,
                t.day, t.hour, t.minute, t.second, utcOffsetMinutes < 0 ? '-' : '+', offset / 60,
                offset % 60);
  return text;
}

std::string IsoDateOfStamp(const std::string& yymmdd) {
  // Six digits are assured here, so the conversions below cannot throw.
  if (yymmdd.size() != 6 || yymmdd.find_first_not_of("0123456789") != std::string::npos) return {};
  const int yy = std::stoi(yymmdd.substr(0, 2));
  const int mm = std::stoi(yymmdd.substr(2, 2));
  const int dd = std::stoi(yymmdd.substr(4, 2));
  // The stamp "000000" is turned away here by its month of 0.
  if (mm < 1 || mm > 12 || dd < 1 || dd > 31) return {};
  char text[32];
  // The century turns at 80: 79 becomes 2079 and 80 becomes 1980.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", yy < 80 ? 2000 + yy : 1900 + yy, mm, dd);
  return text;
}

void StandingsJson(const WebStandings& s, const LineSink& out) {
  out("{\"board\":" + JsonText(s.board.name) +
      ",\"game\":" + JsonQuoted(Trim(BulletinBoardName(s.femaleTop))) +
      ",\"built\":" + JsonQuoted(IsoTimestamp(s.board.builtAt, s.board.utcOffsetMinutes)) +
      ",\"mode\":" + (s.board.pointsMode ? "\"points\"" : "\"pyramid\"") + ",");
  out("\"players\":[");
  // Points mode ends the object here; in pyramid mode the comma leads on to the rows, whose last
  // line ends it.
  const std::string close = s.board.pointsMode ? "]}" : "],";
  for (std::size_t i = 0; i < s.players.size(); ++i)
    out(PlayerJson(s, i) + (i + 1 < s.players.size() ? "," : ""));
  out(close);
  if (!s.board.pointsMode) RowsJson(s, out);
}

}  // namespace trivarch
