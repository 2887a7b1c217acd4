// The door's command line as a board starts it: the words (the input cut at NULs, as
// the kernel hands them over) and every question start-up asks of them.
#include <string>
#include <vector>

#include "door/command_line.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace trivarch;
  std::vector<std::string> words(1);
  for (const char c : fuzz::AsText(data, size)) {
    if (c == '\0') {
      words.emplace_back();
    } else {
      words.back() += c;
    }
  }
  const CommandLine line(words);
  line.local();
  line.callerOnStandardStreams();
  line.hasSwitch("/NS");
  line.switchValue("/DROPFILE:");
  line.switchValue("/NODE:");
  line.connectTarget();
  line.telnetMode();
  line.irqSwitch();
  return 0;
}
