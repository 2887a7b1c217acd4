/*
 * Reads the DOOR.SYS beside USERINFO.DAT and then USERINFO.DAT itself, so that the second file's
 * values win where both give one. Lines without a caller field are held in UserinfoDatLines, and
 * writing uses the USERINFO.DAT table alone.
 */
#include "dropfile/userinfo_dat.h"

#include "dropfile/door_sys.h"
#include "dropfile/line_file.h"
#include "dropfile/line_steps.h"
#include "platform/text.h"

namespace trivarch {
namespace {

using Lines = UserinfoDatLines;

void LogonFromLine6(DropFileContext& context) {
  CallerRecord& caller = context.caller;
  // Keeps hours and minutes only: "14:25:36" becomes "14:25". A line shorter than five characters
  // is taken whole, and the full text stays in logOnLine6.
  caller.LogonTime = Trim(std::string_view(context.Part<Lines>().logOnLine6).substr(0, 5));
  LogonMinuteFromTime(context);
}

std::string TrimmedValue(std::string_view value) { return Trim(value); }

using Caller = CallerRecord;

using UserinfoLine = LineDescriptor<UserinfoDatLines>;

constexpr UserinfoLine kUserinfoLines[] = {
    {LineNo(1), &Caller::UserName, kAsRead},
    {LineNo(2), &Caller::BaudRate, kAsRead},
    {LineNo(3), &Lines::line3, kAsRead},
    {LineNo(4), &Caller::AnsiNgText, kAsRead},
    {LineNo(5), &Caller::ErrorCorrected, kYesIsOne},
    UserinfoLine{LineNo(6), &Lines::logOnLine6, kAsRead}.Then(LogonFromLine6),
    {LineNo(7), &Lines::line7, kAsRead},
    UserinfoLine{LineNo(8), &Caller::MinutesLeftAtEntry, kDecimal}.WrittenFrom(
        &Caller::MinutesLeft),
    {LineNo(9), &Lines::line9, kAsRead},
    {LineNo(10), &Lines::line10, kDecimal},
    {LineNo(11), &Lines::line11, kDecimal},
    {LineNo(12), &Lines::line12, kAsRead},
    {LineNo(13), &Lines::line13, kDecimal},
    {LineNo(14), &Lines::line14, kAsRead},
    {LineNo(15), &Caller::Alias, kAsRead},
    {LineNo(16), &Lines::line16, kAsRead},
    {LineNo(17), &Lines::line17, kDecimal},
    {LineNo(18), &Lines::line18, kDecimal},
    {LineNo(19), &Caller::LastScanDate, {conversion::AsStored, TrimmedValue}},
};

constexpr LineTable<UserinfoLine> kUserinfoDat{
    .place = kUserinfoDatPlace,
    .lineCount = 19,
    .trimming = LineTrimming::kEveryLine,
    .lines = kUserinfoLines,
};
static_assert(DescribesLinesInOrder(kUserinfoDat));

}  // namespace

std::string CompanionDoorSysPath(const std::string& userinfoPath) {
  // "USERINFO.DAT" is 12 characters long, so a 23-character path keeps its first 11, the directory
  // and its separator. The size test stops the unsigned subtraction from wrapping on a shorter
  // path.
  const std::size_t keep = userinfoPath.size() > 12 ? userinfoPath.size() - 12 : 0;
  return userinfoPath.substr(0, keep) + "DOOR.SYS";
}

void ReadUserinfoDat(DropFileContext& context) {
  // Works on a second context so that the path can name DOOR.SYS while the original still names
  // USERINFO.DAT.
  DropFileContext doorSys = context;
  doorSys.path = CompanionDoorSysPath(context.path);
  ReadDoorSys(doorSys);
  ReadLineFile(kUserinfoDat, context);
}

void WriteUserinfoDat(DropFileContext& context) { WriteLineFile(kUserinfoDat, context); }

}  // namespace trivarch
