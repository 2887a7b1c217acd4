// The sysop's configuration tool, trivarch-config:
//   trivarch-config check CONFIG              every line with its meaning and problems
//   trivarch-config init DIR [QUESTIONS.CSV]  write a new board to edit
// Exit codes: 0 clean (or written), 1 problems found (or nothing written), 2 usage.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace trivarch {

inline constexpr int kConfigToolOk = 0;
inline constexpr int kConfigToolProblems = 1;
inline constexpr int kConfigToolUsage = 2;

// `args` are the words after the program name.
int RunConfigTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace trivarch
