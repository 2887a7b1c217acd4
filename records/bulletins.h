// The bulletins rewritten after every challenge: the pyramid drawn with ANSI colour and
// box characters and drawn plain, and in points mode the point standings, again ANSI
// and plain. The BBS shows them to every caller, so each file is rebuilt whole from a
// fresh load of the roster.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/dos_files.h"
#include "platform/errors.h"
#include "records/player_record.h"
#include "records/pyramid_layout.h"
#include "records/roster.h"
#include "settings/settings.h"

namespace trivarch {

// Labels of places 1..28 (index 0 unused), as Roster::PyramidLabel gives them.
using PyramidLabels = std::array<std::string, kPyramidPlaces + 1>;

// `text` preceded by blanks that centre it on the 80-column line (halves to even).
std::string CentreOnLine(std::string_view text);

// The board's name: the female board when the player at the top is female.
std::string BulletinBoardName(bool femaleTop);

std::vector<std::string> AnsiPyramidLines(const PyramidLabels& labels, bool femaleTop);
std::vector<std::string> PlainPyramidLines(const PyramidLabels& labels, bool femaleTop);
// The points standings in order: `count` players, `at`(1..count). A roster of any size
// is listed whole, so the lines go to a sink one by one rather than into memory.
struct StandingsList {
  int32 count = 0;
  std::function<Standing(int32 rank)> at;
};
void PlainStandingsLines(const StandingsList& players, bool femaleTop, const LocalTime& now,
                         const LineSink& out);
void AnsiStandingsLines(const StandingsList& players, bool femaleTop, const LocalTime& now,
                        const LineSink& out);

PyramidLabels LabelsOf(const Roster& roster);

// Reloads the roster's records (LoadRecords; the caller's PrepareLoad comes first) and,
// in this node's turn, rewrites the pyramid bulletins, in points mode the standings,
// and the call's web files, dated by `clock`. A file that cannot be written (a full
// disk, a link planted at its name) goes to the roster's reports, and the call goes on:
// the bulletins are built again after the next challenge.
void RebuildBulletins(Roster& roster, const GameSettings& settings, Clock& clock);
// Rewrites them from the roster as it was last loaded; `now` dates the standings. A
// bulletin that cannot be written is left as it was and the others are still written;
// the failures are returned.
[[nodiscard]] std::vector<BasicError> WriteBulletins(const Roster& roster,
                                                     const GameSettings& settings,
                                                     const LocalTime& now);

}  // namespace trivarch
