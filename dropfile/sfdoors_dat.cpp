/*
 * Carries SFDOORS.DAT between its text lines and the caller record through one table that serves
 * both reading and writing. Lines with a caller field of their own go straight to it, while the
 * others are held in SfdoorsDatLines so that they can be returned to the board. Where a held line
 * also affects the caller, as with the ANSI flag and the log-on time, a step attached to that line
 * derives the caller's value from it.
 */
#include "dropfile/sfdoors_dat.h"

#include <cstdio>
#include <string>

#include "dropfile/line_file.h"
#include "dropfile/line_steps.h"
#include "platform/text.h"

namespace trivarch {
namespace {

// What the file does not say: a first call, starting now, shown on the local screen.
void Opening(DropFileContext& context) {
  CallerRecord& caller = context.caller;
  caller.SetLocalDisplay(true);
  char today[16];
  // The remainders hold each part to two digits, which gives the form 03-09-24 and keeps the text
  // well inside the buffer.
  std::snprintf(today, sizeof today, "%02d-%02d-%02d", context.now.month % 100,
                context.now.day % 100, context.now.year % 100);
  caller.LastDateOn = today;
  LogonNow(context);
  caller.TimesOn = 1;
}

// A connect speed of 0 is a local call; it goes back as 0.
std::string SpeedIn(std::string_view line) {
  return TextToNumber(line) == 0 ? "LOCAL" : std::string(line);
}
std::string SpeedOut(std::string_view speed) { return speed == "LOCAL" ? "0" : std::string(speed); }

using Lines = SfdoorsDatLines;

void AnsiFromLine10(DropFileContext& context) {
  CallerRecord& caller = context.caller;
  // TRUE counts in upper or lower case. Any other text leaves both flags as they stand and does
  // not switch them off. The line's own text stays in ansiLine10.
  if (UpperCase(context.Part<Lines>().ansiLine10) != "TRUE") return;
  caller.SetAnsiInUse(true);
  caller.SetColourAllowed(true);
}

// Line 15 is the log-on time in seconds since midnight, shown as h:m without leading
// zeros (9:5 for 09:05); the log-on minute stays the door's own start.
void LogonFromSeconds(DropFileContext& context) {
  CallerRecord& caller = context.caller;
  const int32 seconds = context.Part<Lines>().logOnSeconds15;
  // The remainder is taken before the division by 60: 32700 seconds give 32700 / 3600 = 9 and 300
  // / 60 = 5, so "9:5". Odd seconds are dropped here but remain in logOnSeconds15.
  caller.LogonTime = std::to_string(seconds / 3600) + ":" + std::to_string(seconds % 3600 / 60);
}

// Line 16 is kept as seconds of the minutes it gives, and written back in its own unit.
double MinutesAsSeconds(std::string_view line) { return TextToNumber(line) * 60; }
std::string SecondsAsMinutes(long long seconds) {
  // Whole minutes go back without a decimal point: 5400 gives "90". For 5430 the division is done
  // in floating point and gives "90.5", where integer division would lose the half minute.
  if (seconds % 60 == 0) return std::to_string(seconds / 60);
  char minutes[32];
  std::snprintf(minutes, sizeof minutes, "%.10g", static_cast<double>(seconds) / 60);
  return minutes;
}

double TrueAsOne(std::string_view line) { return UpperCase(line) == "TRUE" ? 1 : 0; }
// Only 1 becomes TRUE; any other number, nonzero or not, is written as FALSE.
std::string TrueForOne(long long value) { return value == 1 ? "TRUE" : "FALSE"; }

std::size_t WrittenLineCount(const DropFileContext& context) {
  // An empty line33 stands for a board that sent 32 lines, so no blank extra line is added to its
  // file.
  return context.Part<SfdoorsDatLines>().line33.empty() ? 32 : 33;
}

using Caller = CallerRecord;

using SfdoorsLine = LineDescriptor<SfdoorsDatLines>;

constexpr SfdoorsLine kSfdoorsLines[] = {
    {LineNo(1), &Caller::UserRecordNumber, kDecimal},
    {LineNo(2), &Caller::UserName, kAsRead},
    {LineNo(3), &Caller::Password, kAsRead},
    {LineNo(4), &Caller::FirstName, kAsRead},
    {LineNo(5), &Caller::BaudRate, {SpeedIn, SpeedOut}},
    {LineNo(6), &Caller::ComPort, kDecimal},
    SfdoorsLine{LineNo(7), &Caller::MinutesLeftAtEntry, kDecimal}.WrittenFrom(&Caller::MinutesLeft),
    {LineNo(8), &Lines::line8, kDecimal},
    {LineNo(9), &Lines::line9, kAsRead},
    SfdoorsLine{LineNo(10), &Lines::ansiLine10, kAsRead}.Then(AnsiFromLine10),
    {LineNo(11), &Caller::SecurityLevel, kDecimal},
    {LineNo(12), &Caller::Uploads, kDecimal},
    {LineNo(13), &Caller::Downloads, kDecimal},
    {LineNo(14), &Caller::TimeAllowedToday, kDecimal},
    SfdoorsLine{LineNo(15), &Lines::logOnSeconds15, kDecimal}.Then(LogonFromSeconds),
    {LineNo(16), &Lines::line16Seconds, {MinutesAsSeconds, SecondsAsMinutes}},
    {LineNo(17), &Lines::line17, kAsRead},
    {LineNo(18), &Lines::line18, kAsRead},
    {LineNo(19), &Lines::line19, kAsRead},
    {LineNo(20), &Lines::line20, kAsRead},
    {LineNo(21), &Caller::ErrorCorrected, {TrueAsOne, TrueForOne}},
    {LineNo(22), &Lines::line22, kAsRead},
    {LineNo(23), &Lines::line23, kAsRead},
    {LineNo(24), &Caller::NodeNumber, kDecimal},
    {LineNo(25), &Lines::line25, kDecimal},
    {LineNo(26), &Caller::FilesToday, kDecimal},
    {LineNo(27), &Caller::DownloadKLimit, kDecimal},
    {LineNo(28), &Caller::DownloadKToday, kDecimal},
    {LineNo(29), &Caller::KUploaded, kDecimal},
    {LineNo(30), &Caller::KDownloaded, kDecimal},
    {LineNo(31), &Caller::HomePhone, kAsRead},
    {LineNo(32), &Caller::City, kAsRead},
    {LineNo(33), &Lines::line33, kAsRead},
};

constexpr LineTable<SfdoorsLine> kSfdoorsDat{
    .place = kSfdoorsDatPlace,
    .lineCount = 33,
    .trimming = LineTrimming::kEveryLine,
    .lines = kSfdoorsLines,
    .start = Opening,
    .writtenLineCount = WrittenLineCount,
};
static_assert(DescribesLinesInOrder(kSfdoorsDat));

}  // namespace

void ReadSfdoorsDat(DropFileContext& context) { ReadLineFile(kSfdoorsDat, context); }

void WriteSfdoorsDat(DropFileContext& context) { WriteLineFile(kSfdoorsDat, context); }

}  // namespace trivarch
