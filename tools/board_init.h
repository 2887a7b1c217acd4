// A new board for a sysop to edit: the door configuration, the title screens, the help
// file, the question bank (its source and the compiled file) and an empty roster.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace trivarch {

// Writes the board into `dir` (created when missing), its questions from `questionsCsv`
// or the demo board's. Refuses, writing nothing, when any of its files is there already
// or the questions do not compile. Returns true when the board was written.
bool InitBoard(const std::string& dir, const std::optional<std::string>& questionsCsv,
               std::ostream& out, std::ostream& err);

}  // namespace trivarch
