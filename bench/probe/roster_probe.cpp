// One call's work with the roster in a process of its own, so that the benchmark can
// read the peak memory of exactly that work: the start-up load, then the rebuild after
// a challenge. Linked statically, as the door is, so its base is the door's. Prints the
// peak resident memory (VmHWM) in KiB.
//   trivarch-roster-probe DIR pyramid|points PLAYERS
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

#include "bench/roster_workload.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: trivarch-roster-probe DIR pyramid|points PLAYERS\n");
    return 2;
  }
  try {
    trivarch::bench::RosterCall call(argv[1], std::string(argv[2]) == "points", std::stoi(argv[3]));
    call.StartUp();
    call.Rebuild();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "trivarch-roster-probe: %s\n", e.what());
    return 1;
  }
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) std::printf("%ld\n", std::stol(line.substr(6)));
  return 0;
}
