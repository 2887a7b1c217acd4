// The door configuration file the tests write: the framework's four lines (drop file,
// board name, sysop's first and last name), then the game's 25 settings. One test board
// serves every test; a test changes only the items it is about.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_dir.h"

namespace trivarch::testing {

inline constexpr const char* kBbsName = "Test BBS";

// Game settings by item number (1..25) and their new text, applied in order.
using ConfigItems = std::vector<std::pair<int, std::string>>;

// The test board's 25 settings with `changes` applied, one CR LF-ended line each: a
// pyramid game with the activity log, three chances of three minutes, the answer
// offered after a miss, a shrinking stake of 100, once a day for everyone, question
// entry on, and every game file in the board directory.
std::string SettingsText(const ConfigItems& changes = {});

// The whole configuration file: the framework's lines, then SettingsText(changes).
std::string ConfigText(const ConfigItems& changes = {},
                       const std::string& dropFilePath = "DOOR.SYS");

// Writes ConfigText to trivarch.cfg in `dir`.
void WriteConfig(const TempDir& dir, const ConfigItems& changes = {},
                 const std::string& dropFilePath = "DOOR.SYS");

}  // namespace trivarch::testing
