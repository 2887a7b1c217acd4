/*
 * Reads a whole file into memory and cuts a comma-separated line into trimmed fields, without any
 * quoting rules.
 */
#include "records/sysop_files.h"

#include <fstream>
#include <iterator>

#include "dropfile/normalise.h"

namespace trivarch {

std::optional<std::string> ReadSysopFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

std::vector<std::string> SplitCsvFields(std::string_view line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  // Every line gives at least one field: "" gives one empty field, and "a, b," gives "a", "b" and
  // "".
  for (;;) {
    const std::size_t comma = line.find(',', start);
    fields.push_back(Trim(line.substr(start, comma == std::string_view::npos ? line.npos : comma - start)));
    if (comma == std::string_view::npos) return fields;
    start = comma + 1;
  }
}

}  // namespace trivarch
