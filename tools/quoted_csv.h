// Comma-separated fields with the usual quoting, as spreadsheets write them: a field in
// double quotes may hold commas, and a quote inside it is written twice. A quote
// anywhere else is refused rather than kept, so what the sysop meant is never guessed.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace trivarch {

// `column` counts bytes of the line from 1.
struct CsvQuotingError : std::runtime_error {
  CsvQuotingError(std::size_t column, const std::string& problem)
      : std::runtime_error(problem), column(column) {}
  std::size_t column;
};

// The fields of one line, blanks around each removed (inside quotes they are kept).
// Throws CsvQuotingError for a quote in an unquoted field, an unclosed quote, or text
// after a closing quote.
std::vector<std::string> SplitQuotedCsvFields(std::string_view line);

// The field as a line of such a list holds it: in quotes (inner quotes doubled) when it
// holds a comma, a quote or blanks at either end, as it is otherwise.
std::string QuoteCsvField(std::string_view field);

}  // namespace trivarch
