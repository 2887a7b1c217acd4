#include "dropfile/callinfo_bbs.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "dropfile/line_file.h"
#include "dropfile/line_steps.h"
#include "platform/text.h"

namespace trivarch {
namespace {

// Line 2 gives the connect speed as a code for the common speeds; any other text is
// the speed itself.
constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kSpeedCodes{{
    {"0", "2400"},
    {"1", "300"},
    {"2", "1200"},
    {"3", "9600"},
    {"4", "19200"},
    {"5", "LOCAL"},
}};

std::string SpeedFromCode(std::string_view line) {
  for (const auto& [code, speed] : kSpeedCodes) {
    if (line == code) return std::string(speed);
  }
  return std::string(line);
}

std::string CodeFromSpeed(std::string_view speed) {
  for (const auto& [code, known] : kSpeedCodes) {
    if (speed == known) return std::string(code);
  }
  return std::string(speed);
}

// The speed code for a local call.
void LocalFromSpeed(DropFileContext& context) {
  if (context.caller.BaudRate == "LOCAL") context.caller.SetLocal(true);
}

void ColourFromGraphics(DropFileContext& context) {
  context.caller.SetColourAllowed(context.caller.GraphicsText == "COLOR");
}

using Lines = CallinfoBbsLines;

void LogonFromLine11(DropFileContext& context) {
  CallerRecord& caller = context.caller;
  caller.LogonTime = Trim(std::string_view(context.Part<Lines>().logOnLine11).substr(0, 5));
  LogonMinuteFromTime(context);
}

// The date of the last call as mm/dd/yy, kept as read for the write-back ("Never." on
// a caller's first call stays so).
void LastDateFromLine18(DropFileContext& context) {
  CallerRecord& caller = context.caller;
  caller.LastDateOn = context.Part<Lines>().lastCallLine18.substr(0, 8);
  std::replace(caller.LastDateOn.begin(), caller.LastDateOn.end(), '/', '-');
}

// Line 28 says whether the caller is at the board's own keyboard. With the line handed
// over the door serves the caller there whatever the file says, and line 2's speed is
// written back as the board wrote it.
void LocalFromLine28(DropFileContext& context) {
  CallerRecord& caller = context.caller;
  if (UpperCase(context.Part<Lines>().localLine28) != "LOCAL" || context.lineHandedOver) return;
  caller.BaudRate = "LOCAL";
  caller.SetLocal(true);
}

void PortFromLine29(DropFileContext& context) { ApplyPortRule(context); }

// Line 30 is the last of the short layout: the node is 1 unless line 35 says more.
void NodeOne(DropFileContext& context) { context.caller.NodeNumber = 1; }

void ErrorCorrectionFromLine33(DropFileContext& context) {
  if (context.Part<Lines>().errorCorrectionLine33.find("MNP") != std::string::npos)
    context.caller.ErrorCorrected = -1;
}

void NodeAtLeastOne(DropFileContext& context) {
  context.caller.NodeNumber = std::max<int16>(context.caller.NodeNumber, 1);
}

void ShowLocally(DropFileContext& context) { context.caller.SetLocalDisplay(true); }

using Caller = CallerRecord;

using CallinfoLine = LineDescriptor<CallinfoBbsLines>;

constexpr CallinfoLine kCallinfoLines[] = {
    {LineNo(1), &Caller::UserName, kAsRead},
    CallinfoLine{LineNo(2), &Caller::BaudRate, {SpeedFromCode, CodeFromSpeed}}.Then(LocalFromSpeed),
    {LineNo(3), &Caller::City, kAsRead},
    {LineNo(4), &Caller::SecurityLevel, kDecimal},
    CallinfoLine{LineNo(5), &Caller::MinutesLeftAtEntry, kDecimal}.WrittenFrom(
        &Caller::MinutesLeft),
    CallinfoLine{LineNo(6), &Caller::GraphicsText, kAsRead}.Then(ColourFromGraphics),
    {LineNo(7), &Caller::Password, kAsRead},
    CallinfoLine{LineNo(8), &Caller::UserRecordNumber, kDecimal}.Then(SysopFromRecordNumber),
    {LineNo(9), &Caller::MinutesUsed, kDecimal},
    {LineNo(10), &Lines::line10, kAsRead},
    CallinfoLine{LineNo(11), &Lines::logOnLine11, kAsRead}.Then(LogonFromLine11),
    {LineNo(12), &Caller::Conferences, kAsRead},
    {LineNo(13), &Caller::FilesToday, kDecimal},
    {LineNo(14), &Caller::DownloadKLimit, kDecimal},
    {LineNo(15), &Caller::DownloadKToday, kDecimal},
    {LineNo(16), &Lines::line16, kDecimal},
    {LineNo(17), &Caller::HomePhone, kAsRead},
    CallinfoLine{LineNo(18), &Lines::lastCallLine18, kAsRead}.Then(LastDateFromLine18),
    {LineNo(19), &Caller::ExpertMode, kAsRead},
    {LineNo(20), &Caller::DefaultProtocol, kAsRead},
    {LineNo(21), &Caller::LastScanDate, kAsRead},
    {LineNo(22), &Caller::TimesOn, kDecimal},
    {LineNo(23), &Caller::PageLength, kDecimal},
    {LineNo(24), &Lines::line24, kAsRead},
    {LineNo(25), &Caller::Uploads, kDecimal},
    {LineNo(26), &Caller::Downloads, kDecimal},
    {LineNo(27), &Lines::line27, kAsRead},
    CallinfoLine{LineNo(28), &Lines::localLine28, kAsRead}.Then(LocalFromLine28),
    CallinfoLine{LineNo(29), &Caller::ComPortText, kAsRead}.Then(PortFromLine29),
    CallinfoLine{LineNo(30), &Caller::BirthDate, kAsRead}.Then(NodeOne),
    // The long layout; where a board stops at line 30 these give no port speed, no
    // error correction and node 1.
    {LineNo(31), &Caller::PortSpeed, kAsRead},
    {LineNo(32), &Lines::line32, kAsRead},
    CallinfoLine{LineNo(33), &Lines::errorCorrectionLine33, kAsRead}.Then(
        ErrorCorrectionFromLine33),
    {LineNo(34), &Lines::line34, kAsRead},
    CallinfoLine{LineNo(35), &Caller::NodeNumber, kDecimal}.Then(NodeAtLeastOne),
    {LineNo(36), &Lines::line36, kAsRead},
};

constexpr LineTable<CallinfoLine> kCallinfoBbs{
    .place = kCallinfoBbsPlace,
    .lineCount = 36,
    .trimming = LineTrimming::kEveryLine,
    .lines = kCallinfoLines,
    .finish = ShowLocally,
};
static_assert(DescribesLinesInOrder(kCallinfoBbs));

}  // namespace

void ReadCallinfoBbs(DropFileContext& context) { ReadLineFile(kCallinfoBbs, context); }

void WriteCallinfoBbs(DropFileContext& context) { WriteLineFile(kCallinfoBbs, context); }

}  // namespace trivarch
