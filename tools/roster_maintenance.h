// The sysop's changes to a roster, safe while callers are on: finding a player, taking
// one off, and starting a new season. They work on every record of the file in order
// and change records only in place: no player's record ever moves, so a door in a call
// finds every player it read where it read them (and checks the name before it writes).
// A free record among the players is one a removed player left; it is not the end.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/player_record.h"

namespace trivarch {

// The number of players: the records that are not free.
std::size_t PlayersInUse(const std::vector<PlayerRecord>& records);

// The index of the player whose full name is `name` (blanks around it and between its
// words, and case, do not matter); nothing when there is none.
std::optional<std::size_t> FindPlayer(const std::vector<PlayerRecord>& records,
                                      std::string_view name);

// Takes the player at `index` off the roster in place: their record becomes a free
// record (the next new player's), and in the pyramid every place below theirs moves up
// one, so no place stays empty. No other record moves.
void RemovePlayer(std::vector<PlayerRecord>& records, std::size_t index);

// What a new season clears; the names (and sexes) always stay.
struct SeasonReset {
  bool points = false;      // points back to 0
  bool places = false;      // places back to the order of the records (1, 2, ...)
  bool challenges = false;  // times challenged and times lost back to 0
  bool played = false;      // the last day played back to never, so all may play today
};
void ResetSeason(std::vector<PlayerRecord>& records, SeasonReset reset);

// One player's record in full, a field per line, for the sysop to read.
std::string DescribePlayer(const PlayerRecord& player);

}  // namespace trivarch
