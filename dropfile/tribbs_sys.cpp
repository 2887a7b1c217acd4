#include "dropfile/tribbs_sys.h"

#include <string>

#include "dropfile/line_file.h"
#include "dropfile/line_steps.h"
#include "platform/text.h"

namespace trivarch {
namespace {

constexpr const char* kFirstCallDate = "01-01-80";

void FirstNameFromName(DropFileContext& context) {
  CallerRecord& caller = context.caller;
  const std::size_t blank = caller.UserName.find(' ');
  if (blank != std::string::npos) caller.FirstName = caller.UserName.substr(0, blank);
}

// Flags lines are the ones this format trims.
double TrimmedYesAsMinusOne(std::string_view line) { return Trim(line) == "Y" ? -1 : 0; }

// A speed of 0 is a local call, and goes back as 0.
std::string SpeedIn(std::string_view line) { return line == "0" ? "LOCAL" : std::string(line); }
std::string SpeedOut(std::string_view speed) { return speed == "LOCAL" ? "0" : std::string(speed); }

// A port speed of 0 means the connect speed. The line goes back as the board wrote it:
// the door never changes the speeds, and a visit should leave the board's file alone.
using Lines = TribbsSysLines;

void PortSpeedFromLine14(DropFileContext& context) {
  CallerRecord& caller = context.caller;
  const std::string& portSpeed = context.Part<Lines>().portSpeedLine14;
  caller.PortSpeed = portSpeed == "0" ? caller.BaudRate : portSpeed;
}

// The board's sysop takes the place of the one the door configuration names. A file
// cut short before this line leaves the configuration's sysop in place.
void SysopFromLine18(DropFileContext& context) {
  const std::string& name = context.Part<Lines>().sysopLine18;
  if (name.empty()) return;
  context.sysopName = name;
  const std::size_t blank = name.find(' ');
  if (blank == std::string::npos) return;
  context.sysopFirst = name.substr(0, blank);
  context.sysopLast = name.substr(blank + 1);
}

// Line 18 goes back naming the sysop the door ran under: the board's, unless its file
// gave none.
std::string SysopOfTheCall(const DropFileContext& context) { return context.sysopName; }

void Closing(DropFileContext& context) {
  CallerRecord& caller = context.caller;
  caller.SetLocalDisplay(true);
  LogonNow(context);
  caller.TimesOn = 1;
  caller.LastDateOn = kFirstCallDate;
}

using Caller = CallerRecord;

constexpr TextAsNumber kTrimmedYesIsMinusOne{TrimmedYesAsMinusOne, conversion::YesForMinusOne};

using TribbsLine = LineDescriptor<TribbsSysLines>;

constexpr TribbsLine kTribbsLines[] = {
    TribbsLine{LineNo(1), &Caller::UserRecordNumber, kDecimal}.Then(SysopFromRecordNumber),
    TribbsLine{LineNo(2), &Caller::UserName, kAsRead}.Then(FirstNameFromName),
    {LineNo(3), &Caller::Password, kAsRead},
    {LineNo(4), &Caller::SecurityLevel, kDecimal},
    {LineNo(5), &Caller::ExpertMode, kTrimmed},
    {LineNo(6), &Caller::AnsiInUse, kTrimmedYesIsMinusOne},
    TribbsLine{LineNo(7), &Caller::MinutesLeftAtEntry, kDecimal}.WrittenFrom(&Caller::MinutesLeft),
    {LineNo(8), &Caller::HomePhone, kAsRead},
    {LineNo(9), &Caller::City, kAsRead},
    {LineNo(10), &Caller::BirthDate, kAsRead},
    {LineNo(11), &Caller::NodeNumber, kDecimal},
    {LineNo(12), &Caller::ComPort, kDecimal},
    {LineNo(13), &Caller::BaudRate, {SpeedIn, SpeedOut}},
    TribbsLine{LineNo(14), &Lines::portSpeedLine14, kAsRead}.Then(PortSpeedFromLine14),
    {LineNo(15), &Lines::line15, kAsRead},
    {LineNo(16), &Caller::ErrorCorrected, kTrimmedYesIsMinusOne},
    {LineNo(17), &Caller::BbsName, kAsRead},
    TribbsLine{LineNo(18), &Lines::sysopLine18, kTrimmed}
        .Then(SysopFromLine18)
        .WrittenAs(SysopOfTheCall),
};

constexpr LineTable<TribbsLine> kTribbsSys{
    .place = kTribbsSysPlace,
    .lineCount = 18,
    .trimming = LineTrimming::kNone,
    .lines = kTribbsLines,
    .finish = Closing,
};
static_assert(DescribesLinesInOrder(kTribbsSys));

}  // namespace

void ReadTribbsSys(DropFileContext& context) { ReadLineFile(kTribbsSys, context); }

void WriteTribbsSys(DropFileContext& context) { WriteLineFile(kTribbsSys, context); }

}  // namespace trivarch
