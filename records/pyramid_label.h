// The ten-character label under which a player is shown in a pyramid cell: the first
// initial and the last name, centred, or ten full blocks for a place nobody holds.
#pragma once

#include <string>

#include "records/player_record.h"

namespace trivarch {

// With `useAlias` the initial is left out (an alias is one word).
std::string CellLabel(const PlayerRecord& entry, bool useAlias);

}  // namespace trivarch
