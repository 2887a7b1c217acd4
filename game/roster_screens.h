// The screens around the roster's work: the caller waits while it loads, is welcomed
// once registered, and waits while the bulletins are built. Nothing reaches the caller's
// line while the roster's lock or the bulletins' turn is held: the screens come before
// and after.
#pragma once

#include "door/door_output.h"
#include "platform/clock.h"
#include "records/roster.h"
#include "settings/settings.h"

namespace trivarch {

// The first half of a load (Roster::PrepareLoad) under its screen: "Hold on...", the
// new file's notice, and in points mode "Sorting Points!".
void PrepareLoadOnScreen(DoorOutput& output, Roster& roster);
// A whole load (Roster::LoadRoster) under the same screen.
void LoadRosterOnScreen(DoorOutput& output, Roster& roster);
// Roster::RegisterNewPlayer, and the welcome once the roster holds the caller.
bool RegisterOnScreen(DoorOutput& output, Roster& roster);
// Reloads the roster and rewrites the bulletins (RebuildBulletins, dated by `clock`)
// under the load's screen, then "Please wait while I build the Bulletin!".
void BuildBulletins(DoorOutput& output, Clock& clock, Roster& roster, GameSettings& settings);

}  // namespace trivarch
