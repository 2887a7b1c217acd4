// The sysop's changes to a roster between calls: finding a player, taking one off, and
// starting a new season. They work on every record of the file in order; the players in
// use are the unbroken run from record 1 up to the first free record, as the game reads
// them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/player_record.h"

namespace trivarch {

// The number of players in use: the records before the first free one.
std::size_t PlayersInUse(const std::vector<PlayerRecord>& records);

// The index of the player in use whose full name is `name` (blanks around it and
// between its words, and case, do not matter); nothing when there is none.
std::optional<std::size_t> FindPlayer(const std::vector<PlayerRecord>& records,
                                      std::string_view name);

// Takes the player at `index` off the roster and keeps the run unbroken: the players
// after it move down one record (and are renumbered), the record freed at the end of the
// run becomes a free record, and in the pyramid every place below the player's moves up
// one, so no place stays empty. Records after the run are left as they are.
void RemovePlayer(std::vector<PlayerRecord>& records, std::size_t index);

// What a new season clears; the names (and sexes) always stay.
struct SeasonReset {
  bool points = false;      // points back to 0
  bool places = false;      // places back to the order of registration (place = record)
  bool challenges = false;  // times challenged and times lost back to 0
  bool played = false;      // the last day played back to never, so all may play today
};
void ResetSeason(std::vector<PlayerRecord>& records, SeasonReset reset);

// One player's record in full, a field per line, for the sysop to read.
std::string DescribePlayer(const PlayerRecord& player);

}  // namespace trivarch
