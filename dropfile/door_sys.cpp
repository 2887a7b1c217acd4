/*
 * Reads and writes DOOR.SYS through one table that ties each of its 52 lines to a caller record
 * field and its conversions. Small steps hang on some lines and derive further fields, such as
 * colour, record locks and the local call, from the text just read. A finishing step fills in a
 * missing log-on time, and the write-back may stop early for boards that keep a shorter file.
 */
#include "dropfile/door_sys.h"

#include <string>

#include "dropfile/line_file.h"
#include "dropfile/line_steps.h"
#include "platform/text.h"

namespace trivarch {
namespace {

bool AllDigits(std::string_view text) {
  // The empty test matters: a search in empty text finds no wrong character either, and would pass
  // it as digits.
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// mm?dd?yy or mm?dd?yyyy, with any one character between the parts.
bool IsDate(std::string_view line) {
  // The length is tested first, so the later substr calls stay inside the line. Only the shape
  // counts: "03/15/94" and "03-15-1994" pass, "03151994" fails because its third character is a
  // digit, and month and day are not checked for range.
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
  std::string_view year = line.size() > 2 ? line.substr(line.size() - 2) : line;
  // "03/15/1994" gives "03", "15" and the last two characters "94", so "03-15-94".
  return std::string(month) + "-" + std::string(day) + "-" + std::string(year);
}

std::string LeftTrimmed(std::string_view value) { return TrimLeft(value); }

// "LOCAL" stands for the local port COM0:; a call made local by the port rule has the
// speed line say so too.
void PortFromLine(DropFileContext& context) {
  CallerRecord& caller = context.caller;
  caller.BaudRate = caller.SpeedLine;
  if (UpperCase(caller.ComPortText) == "LOCAL") caller.ComPortText = "COM0:";
  if (ApplyPortRule(context)) caller.SpeedLine = "LOCAL";
}

void ColourFromGraphics(DropFileContext& context) {
  CallerRecord& caller = context.caller;
  caller.SetColourAllowed(caller.GraphicsText == "GR" || caller.GraphicsText == "RIP");
}

void RecordLocksFromNetworkLine(DropFileContext& context) {
  // This flag is 1/0, not -1/0: HasRecordLocks tests for exactly 1. Only a capital "Y" sets it.
  context.caller.RecordLocks = context.caller.NetworkText == "Y" ? 1 : 0;
}

// A board that leaves the log-on time out has the call start now.
void DefaultLogonTime(DropFileContext& context) {
  if (context.caller.LogonTime.empty()) LogonNow(context);
}

// Boards that leave their directories out expect the file to stop there.
std::size_t WrittenLineCount(const CallerRecord& caller) {
  if (caller.MainDirectory.empty()) return 32;
  if (caller.GenDirectory.empty()) return 33;
  return 52;
}

using Caller = CallerRecord;

constexpr LineDescriptor kDoorSysLines[] = {
    {1, &Caller::ComPortText, kAsRead},
    LineDescriptor{2, &Caller::SpeedLine, kAsRead}.Then(PortFromLine),
    {3, &Caller::Parity, kDecimal},
    {4, &Caller::NodeNumber, kDecimal},
    {5, &Caller::PortSpeed, kAsRead},
    {6, &Caller::LocalDisplay, kYesIsMinusOne},
    {7, &Caller::PrinterOn, kYesIsMinusOne},
    {8, &Caller::PageBell, kYesIsMinusOne},
    {9, &Caller::CallerAlarm, kYesIsMinusOne},
    {10, &Caller::UserName, kAsRead},
    {11, &Caller::City, kAsRead},
    {12, &Caller::HomePhone, kAsRead},
    {13, &Caller::DataPhone, kAsRead},
    {14, &Caller::Password, kAsRead},
    {15, &Caller::SecurityLevel, kDecimal},
    {16, &Caller::TimesOn, kDecimal},
    {17, &Caller::LastDateOn, {DateOfLastCall, line_conversion::AsStored}},
    {18, &Caller::SecondsLeftText, kAsRead},
    LineDescriptor{19, &Caller::MinutesLeftAtEntry, kDecimal}.WrittenFrom(&Caller::MinutesLeft),
    LineDescriptor{20, &Caller::GraphicsText, kUpperCased}.Then(ColourFromGraphics),
    {21, &Caller::PageLength, kDecimal},
    {22, &Caller::ExpertMode, kAsRead},
    {23, &Caller::Conferences, kAsRead},
    {24, &Caller::ConferenceArea, {line_conversion::AsRead, LeftTrimmed}},
    {25, &Caller::ExpirationDate, kAsRead},
    LineDescriptor{26, &Caller::UserRecordNumber, kDecimal}.Then(SysopFromRecordNumber),
    {27, &Caller::DefaultProtocol, kAsRead},
    {28, &Caller::Uploads, kDecimal},
    {29, &Caller::Downloads, kDecimal},
    {30, &Caller::DownloadKToday, kDecimal},
    {31, &Caller::DownloadKLimit, kDecimal},
    {32, &Caller::BirthDate, kAsRead},
    {33, &Caller::MainDirectory, kAsRead},
    {34, &Caller::GenDirectory, kAsRead},
    {35, &Caller::DoorSysSysop, kAsRead},
    {36, &Caller::Alias, kAsRead},
    {37, &Caller::EventTime, kAsRead},
    {38, &Caller::ErrorCorrected, kYesIsOne},
    {39, &Caller::AnsiNgText, kAsRead},
    LineDescriptor{40, &Caller::NetworkText, kAsRead}.Then(RecordLocksFromNetworkLine),
    {41, &Caller::DefaultColour, kDecimal},
    {42, &Caller::TimeCredits, kDecimal},
    {43, &Caller::LastScanDate, kAsRead},
    LineDescriptor{44, &Caller::LogonTime, kAsRead}.Then(LogonMinuteFromTime),
    {45, &Caller::LastCallTime, kAsRead},
    {46, &Caller::FilesLimitToday, kDecimal},
    {47, &Caller::FilesToday, kDecimal},
    {48, &Caller::KUploaded, kDecimal},
    {49, &Caller::KDownloaded, kDecimal},
    {50, &Caller::Comment, kAsRead},
    {51, &Caller::DoorsOpened, kDecimal},
    {52, &Caller::MessagesLeft, kDecimal},
};

// The count of 52 must agree with the last descriptor above and with the largest count
// WrittenLineCount returns.
constexpr LineTable kDoorSys{
    .place = kDoorSysPlace,
    .lineCount = 52,
    .trimming = LineTrimming::kEveryLine,
    .lines = kDoorSysLines,
    .finish = DefaultLogonTime,
    .writtenLineCount = WrittenLineCount,
};
// Checked while compiling, so a descriptor out of order stops the build instead of filling the
// wrong field.
static_assert(DescribesLinesInOrder(kDoorSys));

}  // namespace

void ReadDoorSys(DropFileContext& context) { ReadLineFile(kDoorSys, context); }

void WriteDoorSys(DropFileContext& context) { WriteLineFile(kDoorSys, context); }

}  // namespace trivarch
