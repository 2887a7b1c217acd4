// trivarch-roster: writes a new roster file seeded with the sysop's players and prints
// the players of one.
#include <iostream>
#include <string>
#include <vector>

#include "tools/roster_command.h"

int main(int argc, char** argv) {
  return trivarch::RunRosterTool(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                 std::cerr);
}
