// trivarch-roster web CONFIG DIR [--alias]: the board's web files (index.html,
// pyramid.html, standings.json) written into DIR from the roster as it stands, for a
// one-off or a cron job; the door writes the same files at every rebuild of its
// bulletins when it is given /WEB:DIR.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace trivarch {

// `args` are the words after "web". Exit codes as the roster tool's.
int RunWebCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace trivarch
