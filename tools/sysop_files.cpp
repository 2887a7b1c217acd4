/*
 * Loads a sysop's list and takes it apart, first into numbered lines, then into trimmed fields;
 * quotes have no special meaning, so a field cannot hold a comma.
 */
#include "tools/sysop_files.h"

#include "platform/dos_files.h"
#include "platform/errors.h"
#include "platform/text.h"

namespace trivarch {

std::optional<std::string> ReadSysopFile(const std::string& path) {
  try {
    return ReadFileBytes(path, 0);
  } catch (const BasicError&) {
    // Only BasicError becomes an empty result; other exceptions still reach the caller.
    return std::nullopt;
  }
}

void ForEachCsvLine(std::string_view text,
                    const std::function<void(int lineNumber, std::string_view line)>& each) {
  int lineNumber = 0;
  for (const std::string_view line : SplitLines(text)) {
    ++lineNumber;
    // Trimming serves the blank test alone; `each` gets the line untrimmed.
    if (!Trim(line).empty()) each(lineNumber, line);
  }
}

std::vector<std::string> SplitCsvFields(std::string_view line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = line.find(',', start);
    fields.push_back(Trim(line.substr(
        start, comma == std::string_view::npos ? std::string_view::npos : comma - start)));
    // Testing after the push keeps the last field: "a,,b," yields "a", "", "b", "", and an empty
    // line yields one empty field.
    if (comma == std::string_view::npos) return fields;
    start = comma + 1;
  }
}

}  // namespace trivarch
