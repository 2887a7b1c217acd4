/*
 * Splits one line into fields and quotes a field for writing, so that a field written by
 * QuoteCsvField is read back unchanged by SplitQuotedCsvFields. The splitter walks a single
 * position along the line, which ReadQuoted moves past each quoted field.
 */
#include "tools/quoted_csv.h"

#include "platform/text.h"

namespace trivarch {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The quoted field that starts at line[pos] (the opening quote); `pos` ends after the
// closing quote.
std::string ReadQuoted(std::string_view line, std::size_t& pos) {
  // Kept for the error, which points at the opening quote and not at the end of the line.
  const std::size_t open = pos++;
  std::string field;
  for (;;) {
    if (pos >= line.size()) throw CsvQuotingError(open + 1, "the quote opened here is not closed");
    const char c = line[pos++];
    if (c != '"') {
      field += c;
    } else if (pos < line.size() && line[pos] == '"') {
      field += '"';
      ++pos;
    } else {
      return field;
    }
  }
}

}  // namespace

std::vector<std::string> SplitQuotedCsvFields(std::string_view line) {
  std::vector<std::string> fields;
  std::size_t pos = 0;
  for (;;) {
    while (pos < line.size() && IsBlank(line[pos])) ++pos;
    std::string field;
    if (pos < line.size() && line[pos] == '"') {
      field = ReadQuoted(line, pos);
      while (pos < line.size() && IsBlank(line[pos])) ++pos;
      if (pos < line.size() && line[pos] != ',') {
        throw CsvQuotingError(pos + 1,
                              "text after a closing quote; a quote inside quotes is "
                              "written twice (\"\")");
      }
    } else {
      const std::size_t end = std::min(line.find(',', pos), line.size());
      // Only a quote before the next comma belongs to this field; a later one may rightly open the
      // next field.
      const std::size_t quote = line.find('"', pos);
      if (quote < end) {
        throw CsvQuotingError(quote + 1,
                              "a quote in a field without quotes; put the field in "
                              "quotes and write the quote twice (\"\")");
      }
      field = Trim(line.substr(pos, end - pos));
      pos = end;
    }
    fields.push_back(std::move(field));
    // A comma at the very end still leads to one more round, so "a," gives "a" and an empty field,
    // and an empty line gives one empty field.
    if (pos >= line.size()) return fields;
    ++pos;  // the comma
  }
}

std::string QuoteCsvField(std::string_view field) {
  // Blanks at the ends need quotes because the splitter trims unquoted fields.
  const bool plain = field.find_first_of(",\"") == std::string_view::npos &&
                     (field.empty() || (!IsBlank(field.front()) && !IsBlank(field.back())));
  if (plain) return std::string(field);
  std::string quoted = "\"";
  for (const char c : field) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

}  // namespace trivarch
