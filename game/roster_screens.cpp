#include "game/roster_screens.h"

#include "records/bulletins.h"

namespace trivarch {

void PrepareLoadOnScreen(DoorOutput& output, Roster& roster) {
  output.ClearScreen();
  output.DoorPrint("Hold on a second while I get the other players",
                   {.fg = 11, .row = 10, .col = 1, .newLine = true, .centre = true});
  // Told once the roster's lock is let go: the caller's line may be slow to take it.
  if (roster.PrepareLoad())
    output.DoorPrint("Creating new Users File",
                     {.fg = 15, .col = 1, .newLine = true, .centre = true, .markup = true});
  // Shown before the load takes the lock: nothing is written to the caller's line while
  // other nodes may be waiting for the roster.
  if (roster.settings().PointsMode)
    output.DoorPrint("Sorting Points!", {.fg = 15, .row = 12, .col = 1, .centre = true});
}

void LoadRosterOnScreen(DoorOutput& output, Roster& roster) {
  PrepareLoadOnScreen(output, roster);
  roster.LoadRecords();
}

bool RegisterOnScreen(DoorOutput& output, Roster& roster) {
  if (!roster.RegisterNewPlayer()) return false;
  output.DoorPrint("Welcome to Trivarch", {.fg = 12, .row = 5, .col = 1, .centre = true});
  return true;
}

void BuildBulletins(DoorOutput& output, Clock& clock, Roster& roster, GameSettings& settings) {
  roster.state.rosterCreated = false;
  PrepareLoadOnScreen(output, roster);
  RebuildBulletins(roster, settings, clock);
  output.ClearScreen();
  output.DoorPrint("Please wait while I build the Bulletin!",
                   {.fg = 11, .row = 10, .col = 1, .newLine = true, .centre = true});
}

}  // namespace trivarch
