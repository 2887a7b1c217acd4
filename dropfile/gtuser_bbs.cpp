#include "dropfile/gtuser_bbs.h"

#include <algorithm>
#include <array>
#include <string>

#include "dropfile/line_file.h"
#include "dropfile/line_steps.h"
#include "platform/errors.h"
#include "platform/text.h"

namespace trivarch {
namespace {

// The fields of the line by number: 1 to 9 lie between its blanks (field 1 before the
// first), 10 is the log-on time that ends the line.
constexpr std::size_t kFieldCount = 10;
constexpr std::size_t kLimitA = 8, kLimitB = 9, kLogonTime = 10;
using Fields = std::array<std::string, kFieldCount + 1>;

// Field n runs from blank n-1 up to blank n. The date (field 7) always takes the
// character after its opening blank, even a blank, so the search for its end starts
// one further on.
Fields SplitFields(const std::string& line) {
  std::array<std::size_t, 10> blank{};  // blank[0] is the start of the line
  for (std::size_t n = 1; n <= 9; ++n) {
    const std::size_t from = n == 1 ? 0 : blank[n - 1] + (n == 7 ? 2 : 1);
    blank[n] = line.find(' ', std::min(from, line.size()));
    if (blank[n] == std::string::npos) {
      throw BasicError(error_code::kIllegalFunctionCall, kGtuserBbsPlace,
                       "GTUSER.BBS: the line holds fewer than nine fields");
    }
  }
  Fields fields;
  for (std::size_t n = 1; n <= 9; ++n) {
    fields[n] = Trim(std::string_view(line).substr(blank[n - 1], blank[n] - blank[n - 1]));
  }
  fields[kLogonTime] = line.size() > 5 ? line.substr(line.size() - 5) : line;
  return fields;
}

// The first character is the security: digits, then capitals, then small letters
// count down; anything else is 63.
double SecurityFromCharacter(std::string_view field) {
  const int c = field.empty() ? 0 : static_cast<unsigned char>(field.front());
  if (c >= '0' && c <= '9') return 110 - c;
  if (c >= 'A' && c <= 'Z') return 117 - c;
  if (c >= 'a' && c <= 'z') return 123 - c;
  return 63;
}

// ";" stands for no last name.
std::string LastNameIn(std::string_view field) { return field == ";" ? " " : std::string(field); }

// An alias caller has no last name: the name is the first name alone, no blank after.
void FullName(DropFileContext& context) {
  CallerRecord& caller = context.caller;
  caller.UserName = TrimRight(caller.FirstName + " " + caller.LastName);
}

// "38400,2400" is the port speed, then the connect speed; a local call says LOCAL.
void SpeedsFromField(DropFileContext& context) {
  CallerRecord& caller = context.caller;
  const std::string speed = caller.BaudRate;
  const std::size_t comma = speed.find(',');
  if (comma != std::string::npos) {
    const std::string port = speed.substr(0, comma);
    caller.PortSpeed = port.substr(std::min(port.find_first_not_of(' '), port.size()));
    caller.BaudRate = TrimRight(speed.substr(comma + 1));
  }
  if (speed.find("LOCAL") != std::string::npos) {
    caller.BaudRate = "LOCAL";
    caller.SetLocal(true);
  }
}

double AnsiAsMinusOne(std::string_view field) { return field == "ANSI" ? -1 : 0; }

using Caller = CallerRecord;

using GtuserLine = LineDescriptor<>;

constexpr GtuserLine kGtuserFields[] = {
    {LineNo(1), &Caller::SecurityLevel, {SecurityFromCharacter, nullptr}},
    {LineNo(2), &Caller::FirstName, {conversion::AsStored, nullptr}},
    GtuserLine{LineNo(3), &Caller::LastName, {LastNameIn, nullptr}}.Then(FullName),
    GtuserLine{LineNo(5), &Caller::BaudRate, {conversion::AsStored, nullptr}}.Then(SpeedsFromField),
    {LineNo(6), &Caller::ColourAllowed, {AnsiAsMinusOne, nullptr}},
    {LineNo(7), &Caller::LastDateOn, {conversion::AsStored, nullptr}},
    GtuserLine{LineNo(kLogonTime), &Caller::LogonTime, {conversion::AsStored, nullptr}}.Then(
        LogonMinuteFromTime),
};

// The common reader's part: one line, trimmed. Its fields are then read through
// kGtuserFields as a line table's lines are.
constexpr LineReading kGtuserBbs{
    .place = kGtuserBbsPlace,
    .lineCount = 1,
    .trimming = LineTrimming::kEveryLine,
};
static_assert(DescribesLinesInOrder(LineTable<GtuserLine>{
    .place = kGtuserBbsPlace, .lineCount = kFieldCount, .lines = kGtuserFields}));

// The minutes left are the smaller daily limit less the minutes since log-on, across
// midnight when the call began the day before.
void MinutesFromLimits(const Fields& fields, DropFileContext& context) {
  CallerRecord& caller = context.caller;
  const double limit = std::min(TextToNumber(fields[kLimitA]), TextToNumber(fields[kLimitB]));
  int elapsed = context.now.MinuteOfDay() - caller.LogonMinute;
  if (elapsed < 0) elapsed += 1440;
  caller.MinutesLeftAtEntry = NumberToInt16(limit - elapsed);
}

}  // namespace

void ReadGtuserBbs(DropFileContext& context) {
  const std::string line = ReadTableLines(kGtuserBbs, context.path).front();
  const Fields fields = SplitFields(line);
  for (const GtuserLine& field : kGtuserFields) field.ReadText(fields.at(field.slot().at), context);
  context.caller.SetSysop(line.find(" SY ") != std::string::npos);
  MinutesFromLimits(fields, context);
  context.caller.SetLocalDisplay(true);
}

}  // namespace trivarch
