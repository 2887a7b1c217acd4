// The door's configuration file: its framework lines as start-up reads them, the game's
// settings after them with the start-up limits, and the line-by-line reading that
// trivarch-config check audits (with its search for a shifted line).
#include <string>

#include "fuzz/fuzz_input.h"
#include "platform/text_reader.h"
#include "settings/config_audit.h"
#include "settings/config_lines.h"
#include "settings/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace trivarch;
  const std::string text(fuzz::AsText(data, size));
  TextReader reader(text);
  for (int line = 1; line <= 4; ++line) reader.ReadLine();
  GameSettings settings = ReadGameSettings(reader, true);
  ApplyGuessLimits(settings);

  const ConfigValues values = ReadConfigValues(text);
  if (const auto shift = FindLineShift(values.values)) DescribeLineShift(*shift);
  return 0;
}
