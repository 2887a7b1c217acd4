/*
 * Converts, rounds, trims and splits byte text. Numeric text goes through one double: TextToNumber
 * reads the number at the front, and the integer conversions pass that double to RoundToRange, so
 * "40000" becomes 32767 in an int16 instead of wrapping. TrimRightView and SplitLines return views
 * into the caller's bytes, which must outlive them; the trims, case changes and
 * BlankControlCharacters return new strings.
 */
#include "platform/text.h"

#include <charconv>

namespace trivarch {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

double TextToNumber(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  // The scanned span starts after the sign because from_chars rejects a leading plus; the sign is
  // put back at the return. " -12.5x" gives the span "12.5" and the result -12.5.
  const std::size_t start = pos;
  while (pos < text.size() && IsDigit(text[pos])) ++pos;
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    while (pos < text.size() && IsDigit(text[pos])) ++pos;
  }
  const std::string_view number = text.substr(start, pos - start);
  // With no digit there is nothing to convert: "", "-" and "+." all end here as 0.
  if (number.empty() || number == ".") return 0.0;

  double value = 0.0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  if (result.ec == std::errc::result_out_of_range) value = std::numeric_limits<double>::infinity();
  return negative ? -value : value;
}

long RoundHalfEven(double value) { return std::lrint(std::nearbyint(value)); }

int16 TextToInt16(std::string_view text) { return RoundToRange<int16>(TextToNumber(text)); }
int32 TextToInt32(std::string_view text) { return RoundToRange<int32>(TextToNumber(text)); }
int16 NumberToInt16(double value) { return RoundToRange<int16>(value); }
int32 NumberToInt32(double value) { return RoundToRange<int32>(value); }

std::string Trim(std::string_view text, std::string_view blanks) {
  return TrimRight(TrimLeft(text, blanks), blanks);
}

std::string TrimLeft(std::string_view text, std::string_view blanks) {
  const std::size_t start = text.find_first_not_of(blanks);
  return start == std::string_view::npos ? std::string() : std::string(text.substr(start));
}

std::string TrimRight(std::string_view text, std::string_view blanks) {
  return std::string(TrimRightView(text, blanks));
}

// Names in the roster's fixed fields are mostly padding, and a large roster trims every
// one of them at each load: a plain loop over the one or two blanks asked for is far
// cheaper than the library's search of the set for every character.
std::string_view TrimRightView(std::string_view text, std::string_view blanks) {
  auto isBlank = [blanks](char c) {
    for (const char blank : blanks)
      if (c == blank) return true;
    return false;
  };
  std::size_t end = text.size();
  while (end > 0 && isBlank(text[end - 1])) --end;
  return text.substr(0, end);
}

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

std::string LowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

std::size_t CentringIndent(std::size_t length, std::size_t width) {
  // The sizes are unsigned, so this test must come before the subtraction, which would otherwise
  // wrap to a huge indent. At width 80, length 75 gives 2.5 and so 2; length 77 gives 1.5 and so
  // also 2.
  if (length >= width) return 0;
  return static_cast<std::size_t>(RoundHalfEven(static_cast<double>(width - length) / 2.0));
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // A last line without an end runs to the end of the text; start then passes the size and the
    // loop stops.
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // One CR at most is dropped, so a CR elsewhere in the line stays part of it.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

void BlankControlCharactersInPlace(std::string& text) {
  for (char& c : text)
    if (IsControlCharacter(c)) c = ' ';
}

std::string BlankControlCharacters(std::string_view text) {
  std::string clean(text);
  BlankControlCharactersInPlace(clean);
  return clean;
}

}  // namespace trivarch
