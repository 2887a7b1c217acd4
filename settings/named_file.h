// A file the door reads or writes, as the configuration (or the door itself) names it:
// what the check of two settings that name one file compares.
#pragma once

#include <string>

namespace trivarch {

// A file named by a line of the configuration (line 0 for a name the door fixes itself,
// such as nextques.dat).
struct NamedFile {
  int line = 0;
  std::string setting;
  std::string path;      // as configured
  bool written = false;  // the door writes it (a clash of two files it only reads is harmless)
  // A new-question file: the door only appends entries to it, so two of them that are
  // one file just collect the entries together.
  bool newQuestions = false;
};

}  // namespace trivarch
