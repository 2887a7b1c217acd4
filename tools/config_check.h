// The sysop's configuration checker: every line of a door configuration with its name,
// value and meaning, and below it what is wrong with it, read as the door reads it.
#pragma once

#include <ostream>
#include <string>

namespace trivarch {

// Prints the report on `out` and returns the number of problems found (a configuration
// that cannot be read counts as one). Files without a directory are taken from the
// configuration's directory, where the door is meant to run.
int CheckConfig(const std::string& configPath, std::ostream& out);

}  // namespace trivarch
