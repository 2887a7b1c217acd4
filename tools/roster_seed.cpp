// trivarch-roster: writes a new roster file seeded with the sysop's players and prints
// the players of one.
#include "records/roster_seed.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  return trivarch::RunRosterTool(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                 std::cerr);
}
