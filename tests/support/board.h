// The demo board for runs of the real door: a board directory with the test
// configuration, a full DOOR.SYS for one caller and the demo board's title screens, the
// command line of a call on each kind of line, and the walk a new caller takes from the
// terminal probe to the main menu.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/door_process.h"
#include "tests/support/temp_dir.h"

namespace trivarch::testing {

inline constexpr const char* kMenuPrompt = "What is your Choice  ->  ";

// The door binary the build made.
std::string DoorBinary();

// The 52 lines a board writes for caller Jane Tester on COM1 with 60 minutes left. Every
// value is in the form the door writes it back, so a faithful write-back changes only
// the name (upper-cased by the game) and the minutes left.
std::vector<std::string> CallerDoorSys(const std::string& port = "COM1:");

// The same DOOR.SYS for another caller: only the name (line 10) differs.
std::vector<std::string> CallerDoorSysNamed(const std::string& name,
                                            const std::string& port = "COM1:");

// The eleven DOOR32.SYS lines a board writes for Jane Tester with 60 minutes left (in
// seconds, as one board writes them), her call of comm type `commType` on descriptor
// `handle`.
std::vector<std::string> CallerDoor32Sys(const std::string& commType, const std::string& handle);

// The demo board's sources in this tree.
std::filesystem::path DemoBoardDir();

// A board directory with the configuration, an LF-ended DOOR.SYS (boards write both line
// ends; the door must read LF) and the demo board's title screens.
void SetUpBoard(const TempDir& dir, const std::string& port = "COM1:");

// The same board with a DOOR32.SYS (LF ends) in place of the DOOR.SYS.
void SetUpDoor32Board(const TempDir& dir, const std::string& commType, const std::string& handle);

// The command line and environment of a call on the given line: "/FD" for standard
// input/output, "/CONNECT:" for a connection to the caller's side.
DoorLaunch CallOn(LineKind line, const std::string& binary = DoorBinary());

// A new caller's way from the start to the main menu's prompt: the roster load, the
// board question, the title screen and the registration.
bool WalkToMenu(DoorProcess& door);

}  // namespace trivarch::testing
