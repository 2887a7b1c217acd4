/*
 * Picks the action from the words given and turns its result into an exit code: a check that finds
 * one problem or twenty gives the same code as a board that was not written, and words fitting
 * neither form print the usage.
 */
#include "tools/config_command.h"

#include <optional>

#include "tools/board_init.h"
#include "tools/config_check.h"

namespace trivarch {

int RunConfigTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() == 2 && args[0] == "check")
    return CheckConfig(args[1], out) == 0 ? kConfigToolOk : kConfigToolProblems;
  if ((args.size() == 2 || args.size() == 3) && args[0] == "init") {
    const std::optional<std::string> csv =
        args.size() == 3 ? std::optional<std::string>(args[2]) : std::nullopt;
    return InitBoard(args[1], csv, out, err) ? kConfigToolOk : kConfigToolProblems;
  }
  err << "usage: trivarch-config check CONFIG\n"
         "       trivarch-config init DIR [QUESTIONS.CSV]\n";
  return kConfigToolUsage;
}

}  // namespace trivarch
