// The demo board's files that a new board starts from (title screens, help, questions),
// built into the tools so that they work wherever they are installed.
#pragma once

#include <string_view>
#include <vector>

namespace trivarch {

struct BoardFile {
  const char* name;
  std::string_view bytes;
};

const std::vector<BoardFile>& DemoBoardFiles();

}  // namespace trivarch
