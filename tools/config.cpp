// trivarch-config: checks a door configuration line by line, or writes a new board.
#include <iostream>
#include <string>
#include <vector>

#include "tools/config_command.h"

int main(int argc, char** argv) {
  return trivarch::RunConfigTool(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                 std::cerr);
}
