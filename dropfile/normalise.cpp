/*
 * Drop-file text goes through one lenient parser to a double, and a shared rounding step fits that
 * into a 16- or 32-bit field, so text that is no number gives 0 and a huge one gives the type's
 * limit. Two further routines work on a whole caller record: one fills it for a local call, the
 * other derives fields once the rest is stored. They meet in the text "LOCAL" in BaudRate, which
 * the second turns into LocalMode.
 */
#include "dropfile/normalise.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace trivarch {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

template <typename Int>
Int RoundToRange(double value) {
  // nearbyint follows the default rounding mode, which rounds halves to even.
  double rounded = std::nearbyint(value);
  constexpr double lowest = std::numeric_limits<Int>::min();
  constexpr double highest = std::numeric_limits<Int>::max();
  // The limits are tested before the cast, because converting an out-of-range double to an integer
  // is undefined; 40000 becomes 32767 as an int16.
  if (rounded < lowest) return std::numeric_limits<Int>::min();
  if (rounded > highest) return std::numeric_limits<Int>::max();
  return static_cast<Int>(rounded);
}

}  // namespace

double TextToNumber(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  bool negative = false;
  // std::from_chars accepts no leading plus, so the sign is taken off here and applied again at
  // the end.
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  const std::size_t start = pos;
  while (pos < text.size() && IsDigit(text[pos])) ++pos;
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    while (pos < text.size() && IsDigit(text[pos])) ++pos;
  }
  std::string_view number = text.substr(start, pos - start);
  if (number.empty() || number == ".") return 0.0;

  double value = 0.0;
  auto [end, err] = std::from_chars(number.data(), number.data() + number.size(), value);
  // A number too large for a double becomes infinity, which RoundToRange then cuts to the limit of
  // the integer type.
  if (err == std::errc::result_out_of_range) value = std::numeric_limits<double>::infinity();
  (void)end;
  return negative ? -value : value;
}

int16 TextToInt16(std::string_view text) { return RoundToRange<int16>(TextToNumber(text)); }
int32 TextToInt32(std::string_view text) { return RoundToRange<int32>(TextToNumber(text)); }
int16 NumberToInt16(double value) { return RoundToRange<int16>(value); }
int32 NumberToInt32(double value) { return RoundToRange<int32>(value); }

std::string Trim(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && IsBlank(text[start])) ++start;
  return TrimRight(text.substr(start));
}

std::string TrimRight(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && IsBlank(text[end - 1])) --end;
  return std::string(text.substr(0, end));
}

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

void SetLocalProfile(CallerRecord& caller, const LocalTime& now) {
  caller.UserName = "SysOp";
  caller.FirstName = "SysOp";
  caller.MinutesLeftAtEntry = 999;
  caller.TimesOn = 1;
  caller.ComPort = 1;
  caller.IsSysopUser = 1;
  caller.LocalMode = 1;
  caller.NodeNumber = 1;
  caller.LocalDisplay = -1;
  caller.LogonTime = now.HhMm();
  caller.LogonMinute = static_cast<int16>(now.MinuteOfDay());
  char date[16];
  // The remainders hold each part to two digits: 5 March 2024 gives "030524".
  std::snprintf(date, sizeof date, "%02d%02d%02d", now.month % 100, now.day % 100, now.year % 100);
  caller.LastDateOn = date;
  caller.BaudRate = "LOCAL";
  caller.PortSpeed = "LOCAL";
  caller.AnsiInUse = -1;
  caller.ColourAllowed = -1;
}

void NormaliseCaller(CallerRecord& caller) {
  if (caller.FirstName.empty()) {
    std::size_t blank = caller.UserName.find(' ');
    if (blank != std::string::npos) caller.FirstName = caller.UserName.substr(0, blank);
  }
  // The comparison is case-sensitive, so a reader must store "LOCAL" in capitals; a LocalMode set
  // earlier is overwritten.
  caller.LocalMode = caller.BaudRate == "LOCAL" ? 1 : 0;
}

}  // namespace trivarch
