#include "dropfile/dorinfo_def.h"

#include <algorithm>
#include <string>

#include "dropfile/line_file.h"
#include "dropfile/line_steps.h"
#include "platform/text.h"

namespace trivarch {
namespace {

constexpr const char* kFirstCallDate = "01-01-80";

// Line 5 reads like "2400 BAUD,N,8,1": the speed is the word before the first blank.
// Then the port of line 4: a usable one makes the call remote; an unusable one makes
// it a local call at the sysop's own keyboard, so the caller is the sysop. A board
// that hands the line over names an unusable port for every remote caller, who is
// then neither local nor the sysop.
void SpeedAndPort(DropFileContext& context) {
  CallerRecord& caller = context.caller;
  const std::string& speedLine = context.Part<DorinfoDefLines>().speedLine5;
  const std::size_t blank = speedLine.find(' ');
  if (blank != std::string::npos) caller.BaudRate = speedLine.substr(0, blank);
  if (ApplyPortRule(context)) {
    caller.SetSysop(true);
  } else if (caller.ComPort != 0) {
    caller.SetLocal(false);
  }
}

// A board writes an empty last name for a caller known by an alias: the name is then
// the first name alone, with no blank after it.
void FullName(DropFileContext& context) {
  CallerRecord& caller = context.caller;
  caller.UserName =
      caller.LastName.empty() ? caller.FirstName : caller.FirstName + " " + caller.LastName;
}

void ColourFromGraphics(DropFileContext& context) {
  const std::string& graphics = context.caller.GraphicsText;
  const std::size_t start = graphics.find_first_not_of(" \t");
  context.caller.SetColourAllowed(start == std::string::npos || graphics.substr(start) != "0");
}

// The x of DORINFOx.DEF: the 8th of the path's last 12 characters.
int16 NodeFromName(const std::string& path) {
  const std::string_view tail =
      path.size() > 12 ? std::string_view(path).substr(path.size() - 12) : std::string_view(path);
  const std::string_view x = tail.size() >= 8 ? tail.substr(7, 1) : std::string_view();
  return std::max<int16>(TextToInt16(x), 1);
}

// What the file leaves out: the node from its name, the speed between the computer
// and the modem, the time of the call, and a first call.
void Closing(DropFileContext& context) {
  CallerRecord& caller = context.caller;
  caller.NodeNumber = NodeFromName(context.path);
  caller.SetLocalDisplay(true);
  caller.PortSpeed = caller.BaudRate;
  LogonNow(context);
  caller.TimesOn = 1;
  caller.LastDateOn = kFirstCallDate;
}

std::string Untrimmed(std::string_view value) { return std::string(value); }
std::string TrimmedValue(std::string_view value) { return Trim(value); }
// Levels and minutes are written with a blank before a number that is 0 or more.
std::string WithSignBlank(long long value) {
  return value >= 0 ? " " + std::to_string(value) : std::to_string(value);
}

std::size_t WrittenLineCount(const DropFileContext& context) {
  return context.Part<DorinfoDefLines>().line13.empty() ? 12 : 13;
}

using Caller = CallerRecord;

using DorinfoLine = LineDescriptor<DorinfoDefLines>;
using Lines = DorinfoDefLines;

constexpr DorinfoLine kDorinfoLines[] = {
    {LineNo(1), &Caller::BbsName, {Untrimmed, TrimmedValue}},
    {LineNo(2), &Caller::DorinfoSysopFirst, kAsRead},
    {LineNo(3), &Caller::DorinfoSysopLast, kAsRead},
    {LineNo(4), &Caller::ComPortText, kAsRead},
    DorinfoLine{LineNo(5), &Lines::speedLine5, kAsRead}.Then(SpeedAndPort),
    {LineNo(6), &Caller::NetworkText, kAsRead},
    {LineNo(7), &Caller::FirstName, kAsRead},
    DorinfoLine{LineNo(8), &Caller::LastName, kAsRead}.Then(FullName),
    {LineNo(9), &Caller::City, kAsRead},
    DorinfoLine{LineNo(10), &Caller::GraphicsText, kAsRead}.Then(ColourFromGraphics),
    {LineNo(11), &Caller::SecurityLevel, {TextToNumber, WithSignBlank}},
    DorinfoLine{LineNo(12), &Caller::MinutesLeftAtEntry, {TextToNumber, WithSignBlank}}.WrittenFrom(
        &Caller::MinutesLeft),
    {LineNo(13), &Lines::line13, kAsRead},
};

constexpr LineTable<DorinfoLine> kDorinfoDef{
    .place = kDorinfoDefPlace,
    .lineCount = 13,
    .trimming = LineTrimming::kEveryLine,
    .lines = kDorinfoLines,
    .finish = Closing,
    .writtenLineCount = WrittenLineCount,
};
static_assert(DescribesLinesInOrder(kDorinfoDef));

}  // namespace

void ReadDorinfoDef(DropFileContext& context) { ReadLineFile(kDorinfoDef, context); }

// The board's own port name goes back, except for a call at the sysop's keyboard.
void WriteDorinfoDef(DropFileContext& context) {
  CallerRecord written = context.caller;
  if (written.IsLocal()) written.ComPortText = "COM0";
  const DropFileContext writing{
      .caller = written, .path = context.path, .now = context.now, .kept = context.kept};
  WriteLineFile(kDorinfoDef, writing);
}

}  // namespace trivarch
