/*
 * Maps byte offsets in three PCBoard records to members of the caller record, or of UsersSysFields
 * for values merely passed through. An entry pairs a slot with a member and, where the stored form
 * differs, a conversion for each direction; a step added with Then acts on the field just stored.
 * The readers decode PCBOARD.SYS, the user record and USERS.SYS in that order into one shared
 * caller record, so a later table can replace what an earlier one set. The write-back encodes into
 * a copy of the bytes read, so bytes that no entry writes stay as the board had them.
 */
#include "dropfile/pcboard_fields.h"

#include <array>
#include <string>

#include "platform/text.h"

namespace trivarch {
namespace {

// Fields marked ReadBy with this set are skipped when PCBOARD.SYS or the user record is read on
// behalf of a USERS.SYS call.
constexpr Takers kByPcboardSys = KindOf(DropFileType::kPcboardSys);

// --- conversions ---

// The board's switches are "-1" for on; anything else is off.
double MinusOneIsOn(std::string_view stored) { return stored == "-1" ? -1 : 0; }
double MinusOneIsOne(std::string_view stored) { return stored == "-1" ? 1 : 0; }
// Written in decimal with a sign blank: "-1" or " 0".
std::string SignBlankDecimal(long long value) {
  // Both switch values come out two characters wide, the width of the flag fields at offsets 0 to
  // 7.
  return (value >= 0 ? " " : "") + std::to_string(value);
}
// A blank or a non-digit gives 0, which LocalWithoutPort takes as no port.
double DigitValue(std::string_view stored) { return TextToInt16(stored); }
std::string TrailingTrimmed(std::string_view stored) { return TrimRight(stored, kSpaces); }
// A lower-case "y" also reads as "N", and the write-back stores the normalised letter, not the
// character the board had.
std::string YesOrNo(std::string_view stored) { return stored == "Y" ? "Y" : "N"; }
long long KilobytesToBytes(long long kilobytes) { return kilobytes * 1024; }
// The division drops a part kilobyte: 512000 bytes go back as 500, but 511999 as 499.
long long BytesToKilobytes(long long bytes) { return bytes / 1024; }
std::string ExpertFromByte(long long stored) { return stored == 1 ? "Y" : "N"; }

// The user file keeps the date of the last call as yymmdd; the caller record as mm-dd-yy.
std::string Part(std::string_view text, std::size_t from, std::size_t count) {
  // substr throws when it starts past the end, so a short date yields empty parts instead; a count
  // that runs past the end is merely cut.
  return from < text.size() ? std::string(text.substr(from, count)) : std::string();
}
std::string LastCallFromYymmdd(std::string_view stored) {
  // "240315" becomes "03-15-24". A blank field becomes "--", which LastCallIsADate later keeps out
  // of the write-back.
  const std::string date = Trim(stored, kSpaces);
  return Part(date, 2, 2) + "-" + Part(date, 4, 2) + "-" + Part(date, 0, 2);
}
std::string LastCallToYymmdd(std::string_view mmddyy) {
  // The year is taken from the end of the text, month and day from fixed positions: "03-15-24"
  // gives "24", "03" and "15", so "240315".
  return Part(mmddyy, mmddyy.size() >= 2 ? mmddyy.size() - 2 : 0, 2) + Part(mmddyy, 0, 2) +
         Part(mmddyy, 3, 2);
}

// One direction only: the caller record holds the date as text, and a day number is never turned
// back into one.
constexpr NumberAsText kDayNumberOfDate{nullptr, DayNumber};

constexpr TextAsNumber kOnFlag{MinusOneIsOn, SignBlankDecimal};
constexpr TextAsNumber kMinusOneAsOne{MinusOneIsOne, nullptr};
constexpr TextAsNumber kPortDigit{DigitValue, nullptr};
constexpr TextAsText kPlain{TrailingTrimmed, conversion::AsStored};
// Upper case gives a speed text such as "Local" the same spelling that LocalWithoutPort stores.
constexpr TextAsText kUpperTrimmed{conversion::TrimmedOfSpacesUpper, conversion::AsStored};
constexpr TextAsText kGraphicsYesNo{YesOrNo, conversion::AsStored};
constexpr TextAsText kLanguage{TrailingTrimmed, conversion::TrimmedOfSpaces};
constexpr TextAsText kLastCallDate{LastCallFromYymmdd, LastCallToYymmdd};
constexpr NumberAsNumber kKilobytes{KilobytesToBytes, BytesToKilobytes};
constexpr NumberAsText kExpertByte{ExpertFromByte, nullptr};

// --- what a field implies ---

void ColourFromGraphics(DropFileContext& context) {
  context.caller.SetColourAllowed(context.caller.GraphicsText == "Y");
}

// A PCBOARD.SYS without a connect speed is no call to play.
void EndWithoutConnectSpeed(DropFileContext& context) {
  // The field is trimmed before this runs, so five blanks count as empty too. The throw leaves the
  // reader before PCBOARD.DAT or the user file is opened.
  if (context.caller.BaudRate.empty()) throw DropFileRefusal{};
}

void SysopFromRecordNumber(DropFileContext& context) {
  context.caller.SetSysop(context.caller.UserRecordNumber == 1);
}

// No usable port makes the call local, unless the board handed the line over on
// standard input/output.
void LocalWithoutPort(DropFileContext& context) {
  CallerRecord& caller = context.caller;
  // The port must be decoded after the connect speed, or the speed would overwrite the "LOCAL" set
  // here. The speed field is NotWritten, so the board's own speed text stays in the record.
  if (caller.ComPort >= 1 && caller.ComPort <= 15) return;
  caller.ComPort = 0;
  if (!context.lineHandedOver) caller.BaudRate = "LOCAL";
}

// --- conditions and values of the write-back ---

// A whole mm-dd-yy; anything else (the board left the date blank) is not written back.
bool LastCallIsADate(const DropFileContext& context, std::string_view /*record*/) {
  // Checks the shape, not the digits. A blank stored date was read as "--", and a cut one such as
  // "2403" as "03--24"; both fail on length, and the board's bytes stay.
  const std::string& date = context.caller.LastDateOn;
  return date.size() == 8 && date[2] == '-' && date[5] == '-';
}

// The expiration date comes from the user record: without one, the day number the board
// wrote stays.
bool HasUserRecord(const DropFileContext& context, std::string_view /*record*/) {
  // Without the user record no table fills ExpirationDate, and an empty date would be written as
  // day 0 over the board's number.
  return context.kept != nullptr && !context.kept->userRecord.empty();
}

// The long layout's alias is used unless its marker byte says "0".
bool AliasInUse(const DropFileContext& /*context*/, std::string_view record) {
  // The size test must come first: one table serves both layouts, and a short record of 258 bytes
  // ends at offset 257, before the marker.
  return record.size() > 258 && record[258] != '0';
}

long long One(const DropFileContext& /*context*/) { return 1; }
// The blank fills the sixth character of the field at offset 134, after the five of hh:mm.
std::string TimeOfWriteBack(const DropFileContext& context) { return context.now.HhMm() + " "; }
long long ElapsedWithAdjustment(const DropFileContext& context) {
  // The sum goes to the record alone; the caller's ElapsedTimeOn is left as it is, so a second
  // write-back does not add the adjustment twice.
  return context.caller.ElapsedTimeOn + context.timeAdjust;
}

using Caller = CallerRecord;
using F = PcboardField;
using Passed = UsersSysFields;

// Entries with a modifier name the type F because a bare brace list has no members to call. The
// field at offset 109 is read into MinutesLeftAtEntry but written from MinutesLeft, so the value
// at entry survives in the caller record.
constexpr PcboardField kPcboardSysFields[] = {
    {Text(0, 2), &Caller::LocalDisplay, kOnFlag},
    {Text(2, 2), &Caller::PrinterOn, kOnFlag},
    {Text(4, 2), &Caller::PageBell, kOnFlag},
    {Text(6, 2), &Caller::CallerAlarm, kOnFlag},
    {Text(8, 1), &Caller::SysopFlag, kTrimmedOfSpaces},
    {Text(9, 2), &Caller::ErrorCorrected, kMinusOneAsOne},
    F{Text(11, 1), &Caller::GraphicsText, kGraphicsYesNo}.Then(ColourFromGraphics),
    {Text(12, 1), &Caller::NodeChat, kPlain},
    F{Text(13, 5), &Caller::PortSpeed, kTrimmedOfSpaces}.NotWritten(),
    F{Text(18, 5), &Caller::BaudRate, kUpperTrimmed}.Then(EndWithoutConnectSpeed).NotWritten(),
    F{Int16(23), &Caller::UserRecordNumber}.Then(SysopFromRecordNumber).NotWritten(),
    F{Text(25, 15), &Caller::FirstName, kTrimmedOfSpaces}.NotWritten(),
    F{Text(40, 12), &Caller::Password, kTrimmedOfSpaces}.ReadBy(kByPcboardSys).NotWritten(),
    F{Int16(52), &Caller::LogonMinute}.NotWritten(),
    F{Int16(54), &Caller::MinutesUsed}.ReadBy(kByPcboardSys),
    F{Text(56, 5), &Caller::LogonTime, kAsRead}.NotWritten(),
    F{Int16(61), &Caller::TimeAllowedToday}.NotWritten(),
    {Int16(63), &Caller::DownloadBytesAllowed, kKilobytes},
    F{Text(65, 1), &Caller::ConferenceArea, kPlain}.NotWritten(),
    F{Text(80, 4), &Caller::Language, kLanguage}.ReadBy(kByPcboardSys).WrittenBy(kByPcboardSys),
    F{Text(84, 25), &Caller::UserName, kTrimmedOfSpaces}.ReadBy(kByPcboardSys).NotWritten(),
    F{Int16(109), &Caller::MinutesLeftAtEntry}.WrittenFrom(&Caller::MinutesLeft),
    F{Byte(111), &Caller::NodeNumber}.NotWritten(),
    F{Text(125, 1), &Caller::ComPort, kPortDigit}.Then(LocalWithoutPort),
};
constexpr PcboardLayout kPcboardSys{kPcboardSysFields, kPcboardSysSize};
static_assert(DescribesFieldsInOrder(kPcboardSys));

// Each field limited by ReadBy has a counterpart in USERS.SYS, which supplies it for that kind of
// call. The limit covers reading alone: City, for one, is still written here, then with the value
// USERS.SYS gave.
constexpr PcboardField kUserRecordFields[] = {
    F{Text(25, 24), &Caller::City, kTrimmedOfSpaces}.ReadBy(kByPcboardSys),
    F{Text(61, 13), &Caller::DataPhone, kTrimmedOfSpaces}.ReadBy(kByPcboardSys),
    F{Text(74, 13), &Caller::HomePhone, kTrimmedOfSpaces}.ReadBy(kByPcboardSys),
    F{Text(87, 6), &Caller::LastDateOn, kLastCallDate}.WrittenOnlyIf(LastCallIsADate),
    F{Text(98, 1), &Caller::ExpertMode, kPlain}.ReadBy(kByPcboardSys),
    F{Text(99, 1), &Caller::DefaultProtocol, kPlain}.ReadBy(kByPcboardSys),
    {Text(101, 6), &Caller::LastScanDate, kAsRead},
    F{Byte(107), &Caller::SecurityLevel}.ReadBy(kByPcboardSys),
    F{Int16(108), &Caller::TimesOn}.ReadBy(kByPcboardSys),
    F{Byte(110), &Caller::PageLength}.ReadBy(kByPcboardSys),
    F{Int16(111), &Caller::Uploads}.ReadBy(kByPcboardSys),
    F{Int16(113), &Caller::Downloads}.ReadBy(kByPcboardSys),
    F{Text(123, 30), &Caller::Comment, kAsRead}.ReadBy(kByPcboardSys),
    F{Int16(183), &Caller::ElapsedTimeOn}.ReadBy(kByPcboardSys).NotWritten(),
    {Text(185, 6), &Caller::ExpirationDate, kAsRead},
};
constexpr PcboardLayout kUserRecord{kUserRecordFields, kUserRecordSize};
static_assert(DescribesFieldsInOrder(kUserRecord));

// UsersSysVersion is decoded from the short record first, and ReadUsersSys uses it to decide
// whether to read the file again at the long size. That second read decodes the whole table again,
// now with the alias within reach.
constexpr PcboardField kUsersSysFields[] = {
    F{Int16(0), &Caller::UsersSysVersion}.NotWritten(),
    {Byte(39), One},
    F{Text(40, 26), &Caller::UserName, kTrimmedOfSpaces}.NotWritten(),
    F{Text(66, 25), &Caller::City, kTrimmedOfSpaces}.NotWritten(),
    F{Text(91, 13), &Caller::Password, kTrimmedOfSpaces}.NotWritten(),
    F{Text(104, 14), &Caller::DataPhone, kTrimmedOfSpaces}.NotWritten(),
    F{Text(118, 14), &Caller::HomePhone, kTrimmedOfSpaces}.NotWritten(),
    F{Text(134, 6), &Caller::LastTimeOn, kAsRead}.WrittenAs(TimeOfWriteBack),
    F{Byte(140), &Caller::ExpertMode, kExpertByte},
    {Text(141, 1), &Caller::DefaultProtocol, kPlain},
    {Int16(145), &Caller::SecurityLevel},
    F{Int16(147), &Caller::TimesOn}.NotWritten(),
    {Byte(149), &Caller::PageLength},
    {Int16(150), &Caller::Uploads},
    {Int16(152), &Caller::Downloads},
    {Int32(154), &Passed::dword154},
    F{Text(158, 31), &Caller::Comment, kTrimmedOfSpaces}.NotWritten(),
    F{Int16(220), &Caller::ElapsedTimeOn}.WrittenAs(ElapsedWithAdjustment),
    F{Int16(222), &Caller::ExpirationDate, kDayNumberOfDate}.WrittenOnlyIf(HasUserRecord),
    F{Int16(224), &Passed::word224}.NotWritten(),
    {Int16(226), &Passed::word226},
    {Int32(228), &Passed::dword228},
    {Int32(232), &Passed::dword232},
    {Byte(236), &Passed::byte236},
    {Int32(250), &Passed::dword250},
    {Int32(254), &Caller::MessagesLeft},
    F{Text(259, 26), &Caller::Alias, kTrimmedOfSpaces}.OnlyIf(AliasInUse),
};
// Declared with the long size, though the same layout also decodes and patches records of the
// short size.
constexpr PcboardLayout kUsersSys{kUsersSysFields, kUsersSysLongSize};
static_assert(DescribesFieldsInOrder(kUsersSys));

// Days before each month in a year without a leap day.
constexpr std::array<int, 13> kDaysBeforeMonth{0,   0,   31,  59,  90,  120, 151,
                                               181, 212, 243, 273, 304, 334};

}  // namespace

// The tables are constants with static storage, so the references these functions return stay
// valid for the whole run.
const PcboardLayout& PcboardSysLayout() { return kPcboardSys; }
const PcboardLayout& UserRecordLayout() { return kUserRecord; }
const PcboardLayout& UsersSysLayout() { return kUsersSys; }

long long DayNumber(std::string_view yymmdd) {
  const long long years = TextToInt16(Part(yymmdd, 0, 2));
  const long long month = TextToInt16(Part(yymmdd, 2, 2));
  const long long day = TextToInt16(Part(yymmdd, 4, 2));
  // The table has an unused entry 0 so that the month indexes it directly. The range test keeps
  // the index within bounds; January and an invalid month add no days.
  const long long daysBefore = month >= 2 && month <= 12 ? kDaysBeforeMonth[month] : 0;
  // Multiplying before dividing keeps the quarter days: year 24 gives 876600 / 100 = 8766, and
  // "240315" gives 8766 + 15 + 59 = 8840. A fraction is dropped, so year 25 gives 9131.
  return years * 36525 / 100 + day + daysBefore;
}

}  // namespace trivarch
