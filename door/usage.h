// What `trivarch` alone, `--help` or `-h` prints on standard error.
#pragma once

#include <string>
#include <vector>

namespace trivarch {

// True when the words after the program name ask for the usage: none at all, or
// "--help" / "-h" among them.
bool WantsUsage(const std::vector<std::string>& args);

// The command line, every switch with its meaning, the environment and where to read
// more.
std::string UsageText();

}  // namespace trivarch
