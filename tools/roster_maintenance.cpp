/*
 * Finds, removes, resets and describes players in a vector of records held in memory; saving is
 * left to the caller. PlayersInUse sets the limit for the search and for both changes, so records
 * after the first free one are neither matched nor altered.
 */
#include "tools/roster_maintenance.h"

#include <sstream>

#include "platform/text.h"

namespace trivarch {
namespace {

// Upper case with single blanks between the words, as a typed name is compared.
std::string NameKey(std::string_view name) {
  // Reading word by word drops extra blanks: "  ann   lee " becomes "ANN LEE".
  std::string key;
  std::istringstream words{std::string(name)};
  for (std::string word; words >> word;) key += (key.empty() ? "" : " ") + UpperCase(word);
  return key;
}

}  // namespace

std::size_t PlayersInUse(const std::vector<PlayerRecord>& records) {
  std::size_t n = 0;
  while (n < records.size() && !records[n].isFree()) ++n;
  return n;
}

std::optional<std::size_t> FindPlayer(const std::vector<PlayerRecord>& records,
                                      std::string_view name) {
  const std::string wanted = NameKey(name);
  // The game lets a later record of the same name hide an earlier one; so does this.
  std::optional<std::size_t> found;
  for (std::size_t i = 0; i < PlayersInUse(records); ++i) {
    if (NameKey(records[i].fullName) == wanted) found = i;
  }
  return found;
}

void RemovePlayer(std::vector<PlayerRecord>& records, std::size_t index) {
  const std::size_t used = PlayersInUse(records);
  if (index >= used) return;
  // Saved now because the shift below overwrites this record.
  const int32 gone = records[index].place;
  // Take places 1, 3, 2, 4 and index 1. The shift leaves 1, 2, 4 in records 1 to 3, record 4
  // becomes free, and the last loop lowers place 4 to 3.
  for (std::size_t i = index; i + 1 < used; ++i) {
    records[i] = records[i + 1];
    records[i].recordNumber = static_cast<int16>(i + 1);
  }
  records[used - 1] = FreePlayerRecord(static_cast<int16>(used));
  // A player with no place below 1 to give up leaves no gap, so the other places stay.
  if (gone < 1) return;
  for (std::size_t i = 0; i + 1 < used; ++i) {
    if (records[i].place > gone) --records[i].place;
  }
}

void ResetSeason(std::vector<PlayerRecord>& records, SeasonReset reset) {
  for (std::size_t i = 0; i < PlayersInUse(records); ++i) {
    PlayerRecord& p = records[i];
    if (reset.points) p.points = 0;
    // Index 0 is record 1, hence the added one.
    if (reset.places) p.place = static_cast<int16>(i + 1);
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
