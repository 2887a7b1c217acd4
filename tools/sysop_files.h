// What the sysop's tools share: reading the file a sysop hands them, and the fields of
// one line of their comma-separated lists.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trivarch {

// The whole file as bytes, or nothing when it cannot be read.
std::optional<std::string> ReadSysopFile(const std::string& path);

// Calls `each` with every line that is not blank (CR LF or LF ended) and its number,
// counted from 1 over all lines, so a refusal can name the line the sysop must mend.
void ForEachCsvLine(std::string_view text,
                    const std::function<void(int lineNumber, std::string_view line)>& each);

// The comma-separated fields of a line, blanks around each removed.
std::vector<std::string> SplitCsvFields(std::string_view line);

}  // namespace trivarch
