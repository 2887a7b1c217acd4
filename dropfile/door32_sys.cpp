#include "dropfile/door32_sys.h"

#include <cctype>
#include <cmath>
#include <string>

#include "dropfile/line_file.h"
#include "dropfile/line_steps.h"
#include "platform/descriptor.h"
#include "platform/text.h"

namespace trivarch {
namespace {

// Above a day's minutes, line 9 can only be seconds (one board writes it so).
constexpr double kMinutesInADay = 1440;

// Line 2: a missing or non-numeric handle is none, never descriptor 0.
double HandleIn(std::string_view line) {
  const bool numeric =
      !line.empty() && (std::isdigit(static_cast<unsigned char>(line[0])) || line[0] == '-');
  return numeric ? TextToNumber(line) : -1;
}

// WWIV writes line 9 as seconds whatever their number (540 for 9 minutes); it names
// itself on line 4.
bool WrittenByWwiv(std::string_view bbsName) {
  const std::string name = UpperCase(Trim(bbsName));
  return name.rfind("WWIV", 0) == 0 &&
         (name.size() == 4 || !std::isalnum(static_cast<unsigned char>(name[4])));
}

// Line 9: minutes, or seconds from a board that writes them, whole minutes kept. The
// line is kept as read until then: whether it holds seconds depends on line 4 too.
void MinutesLeftFromLine9(DropFileContext& context) {
  CallerRecord& caller = context.caller;
  const double value = TextToNumber(caller.SecondsLeftText);
  const bool seconds = value > kMinutesInADay || WrittenByWwiv(caller.BbsName);
  caller.MinutesLeftAtEntry = NumberToInt16(seconds ? std::trunc(value / 60) : value);
}

// The write-back never runs for DOOR32.SYS; the table's conversions out are only there
// because every line descriptor has one.
constexpr TextAsNumber kHandle{HandleIn, conversion::Decimal};

// A call is local only when the board says so and hands over nothing to reach the
// caller on.
void ConnectionFromLines(DropFileContext& context) {
  CallerRecord& caller = context.caller;
  caller.PortSpeed = caller.BaudRate;
  if (context.lineHandedOver || Door32LineHandle(caller) >= 0) return;
  if (caller.CommType != kCommLocal) return;
  caller.BaudRate = "LOCAL";
  caller.SetLocal(true);
}

// Line 10: 0 ASCII, 1 ANSI, 2 Avatar, 3 RIP, 4 the most the board offers; every one
// but ASCII has ANSI and colour.
void TerminalFromEmulation(DropFileContext& context) {
  CallerRecord& caller = context.caller;
  const bool ansi = TextToNumber(caller.GraphicsText) >= 1;
  caller.SetColourAllowed(ansi);
  caller.SetAnsiInUse(ansi);
}

// What DOOR32.SYS does not carry: the call starts now, as the caller's first.
void Defaults(DropFileContext& context) {
  CallerRecord& caller = context.caller;
  LogonNow(context);
  caller.LastDateOn = "01-01-80";
  caller.TimesOn = 1;
  caller.SetLocalDisplay(true);
}

using Caller = CallerRecord;

using Door32Line = LineDescriptor<>;

constexpr Door32Line kDoor32SysLines[] = {
    {LineNo(1), &Caller::CommType, kDecimal},
    {LineNo(2), &Caller::CommHandle, kHandle},
    Door32Line{LineNo(3), &Caller::BaudRate, kAsRead}.Then(ConnectionFromLines),
    {LineNo(4), &Caller::BbsName, kAsRead},
    Door32Line{LineNo(5), &Caller::UserRecordNumber, kDecimal}.Then(SysopFromRecordNumber),
    {LineNo(6), &Caller::UserName, kAsRead},
    {LineNo(7), &Caller::Alias, kAsRead},
    {LineNo(8), &Caller::SecurityLevel, kDecimal},
    Door32Line{LineNo(9), &Caller::SecondsLeftText, kAsRead}.Then(MinutesLeftFromLine9),
    Door32Line{LineNo(10), &Caller::GraphicsText, kAsRead}.Then(TerminalFromEmulation),
    {LineNo(11), &Caller::NodeNumber, kDecimal},
};

constexpr LineTable<Door32Line> kDoor32Sys{
    .place = kDoor32SysPlace,
    .lineCount = 11,
    .lines = kDoor32SysLines,
    .finish = Defaults,
};
static_assert(DescribesLinesInOrder(kDoor32Sys));

}  // namespace

int Door32LineHandle(const CallerRecord& caller) {
  switch (KindOfDescriptor(caller.CommHandle)) {
    case DescriptorKind::kSocket:
      return caller.CommHandle;
    case DescriptorKind::kTty:
      // A terminal the door was started on by hand is no caller's line: a local call
      // names its own descriptors too.
      return caller.CommType != kCommLocal ? caller.CommHandle : -1;
    default:
      return -1;
  }
}

void ReadDoor32Sys(DropFileContext& context) { ReadLineFile(kDoor32Sys, context); }

}  // namespace trivarch
