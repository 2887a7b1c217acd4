/*
 * Finds, removes, resets and describes players in a roster held in memory. The functions share no
 * state: each works on the vector or record it is given, and the changes are made in place, so the
 * caller has to store the result. Free records are passed over everywhere, since they may lie
 * between players.
 */
#include "tools/roster_maintenance.h"

#include <sstream>

#include "platform/text.h"

namespace trivarch {
namespace {

// Upper case with single blanks between the words, as a typed name is compared.
std::string NameKey(std::string_view name) {
  std::string key;
  std::istringstream words{std::string(name)};
  for (std::string word; words >> word;) key += (key.empty() ? "" : " ") + UpperCase(word);
  return key;
}

}  // namespace

std::size_t PlayersInUse(const std::vector<PlayerRecord>& records) {
  std::size_t n = 0;
  for (const PlayerRecord& record : records) n += record.isFree() ? 0 : 1;
  return n;
}

std::optional<std::size_t> FindPlayer(const std::vector<PlayerRecord>& records,
                                      std::string_view name) {
  const std::string wanted = NameKey(name);
  // The game lets a later record of the same name hide an earlier one; so does this.
  std::optional<std::size_t> found;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (!records[i].isFree() && NameKey(records[i].fullName) == wanted) found = i;
  }
  return found;
}

// An index past the end or on a free record changes nothing. With places 1, 2, 3 and 4, removing
// the player at 2 turns 3 into 2 and 4 into 3.
void RemovePlayer(std::vector<PlayerRecord>& records, std::size_t index) {
  if (index >= records.size() || records[index].isFree()) return;
  // Read before the record is overwritten, as the free record no longer holds it.
  const int32 gone = records[index].place;
  records[index] = FreePlayerRecord(static_cast<int32>(index + 1));
  // A player below place 1 held no step of the pyramid, so closing a gap would wrongly move
  // everyone up.
  if (gone < 1) return;
  for (PlayerRecord& record : records) {
    if (!record.isFree() && record.place > gone) --record.place;
  }
}

void ResetSeason(std::vector<PlayerRecord>& records, SeasonReset reset) {
  int32 place = 0;
  for (PlayerRecord& p : records) {
    if (p.isFree()) continue;
    if (reset.points) p.points = 0;
    // Counts players, not records: a player, a free record and a player get places 1 and 2.
    if (reset.places) p.place = ++place;
    if (reset.challenges) p.timesChallenged = p.timesLost = 0;
    if (reset.played) p.lastPlayed = std::string(kNeverPlayed);
  }
}

std::string DescribePlayer(const PlayerRecord& p) {
  std::ostringstream text;
  text << "name:         " << p.fullName << "\n"
       << "first name:   " << p.firstName << "\n"
       << "last name:    " << p.lastName << "\n"
       << "sex:          " << p.sex << "\n"
       << "record:       " << p.recordNumber << "\n"
       << "place:        " << p.place << "\n"
       << "points:       " << p.points << "\n"
       << "challenged:   " << p.timesChallenged << " times, lost " << p.timesLost << "\n"
       << "last played:  " << (p.lastPlayed == kNeverPlayed ? "never" : p.lastPlayed) << "\n";
  return text.str();
}

}  // namespace trivarch
