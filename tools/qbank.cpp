// trivarch-qbank: compiles the sysop's question list into the game's question file and
// prints one back.
#include <iostream>
#include <string>
#include <vector>

#include "tools/qbank_command.h"

int main(int argc, char** argv) {
  return trivarch::RunQbank(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
