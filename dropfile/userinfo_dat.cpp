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
  caller.LogonTime = Trim(std::string_view(context.Part<Lines>().logOnLine6).substr(0, 5));
  LogonMinuteFromTime(context);
}

std::string TrimmedValue(std::string_view value) { return Trim(value); }

using Caller = CallerRecord;

using UserinfoLine = LineDescriptor<UserinfoDatLines>;

constexpr UserinfoLine kUserinfoLines[] = {
    {Line(1), &Caller::UserName, kAsRead},
    {Line(2), &Caller::BaudRate, kAsRead},
    {Line(3), &Lines::line3, kAsRead},
    {Line(4), &Caller::AnsiNgText, kAsRead},
    {Line(5), &Caller::ErrorCorrected, kYesIsOne},
    UserinfoLine{Line(6), &Lines::logOnLine6, kAsRead}.Then(LogonFromLine6),
    {Line(7), &Lines::line7, kAsRead},
    UserinfoLine{Line(8), &Caller::MinutesLeftAtEntry, kDecimal}.WrittenFrom(&Caller::MinutesLeft),
    {Line(9), &Lines::line9, kAsRead},
    {Line(10), &Lines::line10, kDecimal},
    {Line(11), &Lines::line11, kDecimal},
    {Line(12), &Lines::line12, kAsRead},
    {Line(13), &Lines::line13, kDecimal},
    {Line(14), &Lines::line14, kAsRead},
    {Line(15), &Caller::Alias, kAsRead},
    {Line(16), &Lines::line16, kAsRead},
    {Line(17), &Lines::line17, kDecimal},
    {Line(18), &Lines::line18, kDecimal},
    {Line(19), &Caller::LastScanDate, {conversion::AsStored, TrimmedValue}},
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
  const std::size_t keep = userinfoPath.size() > 12 ? userinfoPath.size() - 12 : 0;
  return userinfoPath.substr(0, keep) + "DOOR.SYS";
}

void ReadUserinfoDat(DropFileContext& context) {
  DropFileContext doorSys = context;
  doorSys.path = CompanionDoorSysPath(context.path);
  ReadDoorSys(doorSys);
  ReadLineFile(kUserinfoDat, context);
}

void WriteUserinfoDat(DropFileContext& context) { WriteLineFile(kUserinfoDat, context); }

}  // namespace trivarch
