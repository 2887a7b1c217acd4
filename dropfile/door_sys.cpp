/*
 * Maps DOOR.SYS to the caller record and back through one table of line descriptors, which the
 * reader and the writer share. A step attached to a line runs as soon as that line's value is
 * stored, so it may rely on earlier lines but not on later ones. Values changed on reading, such
 * as a reshaped date or a replaced port name, go back to the file in their new form.
 */
#include "dropfile/door_sys.h"

#include <string>

#include "dropfile/line_file.h"
#include "dropfile/line_steps.h"
#include "platform/text.h"

namespace trivarch {
namespace {

// An empty text does not count as digits, so a missing part of a date fails the test.
bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// mm?dd?yy or mm?dd?yyyy, with any one character between the parts.
bool IsDate(std::string_view line) {
  // The length is tested first because substr throws when its start lies past the end. The
  // separators must not be digits: 03/15/94 passes, while 03152024 has digits in the third and
  // sixth places and is refused.
  return (line.size() == 8 || line.size() == 10) && AllDigits(line.substr(0, 2)) &&
         AllDigits(line.substr(3, 2)) && AllDigits(line.substr(6)) &&
         !AllDigits(line.substr(2, 1)) && !AllDigits(line.substr(5, 1));
}

// mm-dd-yy from characters 1-2, 4-5 and the last two, whatever the separators and
// however many digits the year has. Anything else is kept as the board wrote it: a
// caller's first call says "Never." here.
std::string DateOfLastCall(std::string_view line) {
  if (!IsDate(line)) return std::string(line);
  std::string_view month = line.substr(0, 2);
  std::string_view day = line.size() > 3 ? line.substr(3, 2) : std::string_view();
  // The last two characters serve both lengths: 03/15/94 and 03/15/1994 both become 03-15-94.
  std::string_view year = line.size() > 2 ? line.substr(line.size() - 2) : line;
  return std::string(month) + "-" + std::string(day) + "-" + std::string(year);
}

std::string LeftTrimmed(std::string_view value) { return TrimLeft(value); }

// "LOCAL" stands for the local port COM0:; a call made local by the port rule has the
// speed line say so too.
void PortFromLine(DropFileContext& context) {
  CallerRecord& caller = context.caller;
  // The speed is copied before the port rule is applied, since a local call replaces SpeedLine
  // with LOCAL and the number would be lost.
  caller.BaudRate = caller.SpeedLine;
  if (UpperCase(caller.ComPortText) == "LOCAL") caller.ComPortText = "COM0:";
  if (ApplyPortRule(context)) caller.SpeedLine = "LOCAL";
}

void ColourFromGraphics(DropFileContext& context) {
  CallerRecord& caller = context.caller;
  caller.SetColourAllowed(caller.GraphicsText == "GR" || caller.GraphicsText == "RIP");
}

void RecordLocksFromNetworkLine(DropFileContext& context) {
  context.caller.RecordLocks = context.caller.NetworkText == "Y" ? 1 : 0;
}

// A board that leaves the log-on time out has the call start now.
void DefaultLogonTime(DropFileContext& context) {
  if (context.caller.LogonTime.empty()) LogonNow(context);
}

// Boards that leave their directories out expect the file to stop there.
std::size_t WrittenLineCount(const DropFileContext& context) {
  const CallerRecord& caller = context.caller;
  if (caller.MainDirectory.empty()) return 32;
  if (caller.GenDirectory.empty()) return 33;
  return 52;
}

using Caller = CallerRecord;

using DoorSysLine = LineDescriptor<>;

// Then and WrittenFrom return changed copies, so the entries that use them name DoorSysLine to
// have an object to call them on.
constexpr DoorSysLine kDoorSysLines[] = {
    {LineNo(1), &Caller::ComPortText, kAsRead},
    DoorSysLine{LineNo(2), &Caller::SpeedLine, kAsRead}.Then(PortFromLine),
    {LineNo(3), &Caller::Parity, kDecimal},
    {LineNo(4), &Caller::NodeNumber, kDecimal},
    {LineNo(5), &Caller::PortSpeed, kAsRead},
    {LineNo(6), &Caller::LocalDisplay, kYesIsMinusOne},
    {LineNo(7), &Caller::PrinterOn, kYesIsMinusOne},
    {LineNo(8), &Caller::PageBell, kYesIsMinusOne},
    {LineNo(9), &Caller::CallerAlarm, kYesIsMinusOne},
    {LineNo(10), &Caller::UserName, kAsRead},
    {LineNo(11), &Caller::City, kAsRead},
    {LineNo(12), &Caller::HomePhone, kAsRead},
    {LineNo(13), &Caller::DataPhone, kAsRead},
    {LineNo(14), &Caller::Password, kAsRead},
    {LineNo(15), &Caller::SecurityLevel, kDecimal},
    {LineNo(16), &Caller::TimesOn, kDecimal},
    {LineNo(17), &Caller::LastDateOn, {DateOfLastCall, conversion::AsStored}},
    {LineNo(18), &Caller::SecondsLeftText, kAsRead},
    DoorSysLine{LineNo(19), &Caller::MinutesLeftAtEntry, kDecimal}.WrittenFrom(
        &Caller::MinutesLeft),
    DoorSysLine{LineNo(20), &Caller::GraphicsText, kUpperCased}.Then(ColourFromGraphics),
    {LineNo(21), &Caller::PageLength, kDecimal},
    {LineNo(22), &Caller::ExpertMode, kAsRead},
    {LineNo(23), &Caller::Conferences, kAsRead},
    {LineNo(24), &Caller::ConferenceArea, {conversion::AsStored, LeftTrimmed}},
    {LineNo(25), &Caller::ExpirationDate, kAsRead},
    DoorSysLine{LineNo(26), &Caller::UserRecordNumber, kDecimal}.Then(SysopFromRecordNumber),
    {LineNo(27), &Caller::DefaultProtocol, kAsRead},
    {LineNo(28), &Caller::Uploads, kDecimal},
    {LineNo(29), &Caller::Downloads, kDecimal},
    {LineNo(30), &Caller::DownloadKToday, kDecimal},
    {LineNo(31), &Caller::DownloadKLimit, kDecimal},
    {LineNo(32), &Caller::BirthDate, kAsRead},
    {LineNo(33), &Caller::MainDirectory, kAsRead},
    {LineNo(34), &Caller::GenDirectory, kAsRead},
    {LineNo(35), &Caller::DoorSysSysop, kAsRead},
    {LineNo(36), &Caller::Alias, kAsRead},
    {LineNo(37), &Caller::EventTime, kAsRead},
    {LineNo(38), &Caller::ErrorCorrected, kYesIsOne},
    {LineNo(39), &Caller::AnsiNgText, kAsRead},
    DoorSysLine{LineNo(40), &Caller::NetworkText, kAsRead}.Then(RecordLocksFromNetworkLine),
    {LineNo(41), &Caller::DefaultColour, kDecimal},
    {LineNo(42), &Caller::TimeCredits, kDecimal},
    {LineNo(43), &Caller::LastScanDate, kAsRead},
    DoorSysLine{LineNo(44), &Caller::LogonTime, kAsRead}.Then(LogonMinuteFromTime),
    {LineNo(45), &Caller::LastCallTime, kAsRead},
    {LineNo(46), &Caller::FilesLimitToday, kDecimal},
    {LineNo(47), &Caller::FilesToday, kDecimal},
    {LineNo(48), &Caller::KUploaded, kDecimal},
    {LineNo(49), &Caller::KDownloaded, kDecimal},
    {LineNo(50), &Caller::Comment, kAsRead},
    {LineNo(51), &Caller::DoorsOpened, kDecimal},
    {LineNo(52), &Caller::MessagesLeft, kDecimal},
};

constexpr LineTable<DoorSysLine> kDoorSys{
    .place = kDoorSysPlace,
    .lineCount = 52,
    .trimming = LineTrimming::kEveryLine,
    .lines = kDoorSysLines,
    .finish = DefaultLogonTime,
    .writtenLineCount = WrittenLineCount,
};
static_assert(DescribesLinesInOrder(kDoorSys));

}  // namespace

void ReadDoorSys(DropFileContext& context) { ReadLineFile(kDoorSys, context); }

void WriteDoorSys(DropFileContext& context) { WriteLineFile(kDoorSys, context); }

}  // namespace trivarch
