#include "dropfile/door_sys.h"

#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "platform/text.h"

namespace trivarch {
namespace {

constexpr std::size_t kLineCount = 52;
// Writing has no place number of its own; the reader's would make the error trap treat
// a failed write-back as a failed start-up.
constexpr int kWritePlace = 0;

int16 YFlag(const std::string& line) { return line == "Y" ? -1 : 0; }

// hh:mm as minutes since midnight, from the first and the last two characters.
int16 MinuteOfLogon(const std::string& hhmm) {
  std::string hours = hhmm.substr(0, 2);
  std::string minutes = hhmm.size() > 2 ? hhmm.substr(hhmm.size() - 2) : hhmm;
  return NumberToInt16(TextToNumber(hours) * 60 + TextToNumber(minutes));
}

// mm-dd-yy from characters 1-2, 4-5 and the last two, whatever the separators and
// however many digits the year has.
std::string DateOfLastCall(const std::string& line) {
  std::string month = line.substr(0, 2);
  std::string day = line.size() > 3 ? line.substr(3, 2) : std::string();
  std::string year = line.size() > 2 ? line.substr(line.size() - 2) : line;
  return month + "-" + day + "-" + year;
}

// A port the DOS rule cannot use makes the call local, unless the BBS handed the line
// over on standard input/output: then the caller is remote on that line whatever port
// the file names, and the connect speed is kept for the write-back.
void DecodePort(CallerRecord& c, const std::string& portLine, const std::string& speedLine,
                bool lineHandedOver) {
  c.ComPortText = portLine;
  c.SpeedLine = speedLine;
  c.BaudRate = c.SpeedLine;
  if (UpperCase(c.ComPortText) == "LOCAL") c.ComPortText = "COM0:";
  c.ComPort = TextToInt16(c.ComPortText.size() > 3 ? c.ComPortText.substr(3) : std::string());
  if (c.ComPort < 1 || c.ComPort > 15) {
    c.ComPort = 0;
    if (lineHandedOver) return;
    c.LocalMode = 1;
    c.BaudRate = "LOCAL";
    c.SpeedLine = "LOCAL";
  }
}

std::string YesNo(bool on) { return on ? "Y" : "N"; }
std::string Number(long long value) { return std::to_string(value); }

}  // namespace

void ReadDoorSys(DropFileContext& context) {
  std::vector<std::string> lines = ReadTextLines(context.path, kDoorSysPlace);
  lines.resize(kLineCount);
  for (std::string& line : lines) line = Trim(line);
  auto L = [&lines](int n) -> const std::string& { return lines[n - 1]; };

  CallerRecord& c = context.caller;
  DecodePort(c, L(1), L(2), context.lineHandedOver);
  c.Parity = TextToInt16(L(3));
  c.NodeNumber = TextToInt16(L(4));
  c.PortSpeed = L(5);
  c.LocalDisplay = YFlag(L(6));
  c.PrinterOn = YFlag(L(7));
  c.PageBell = YFlag(L(8));
  c.CallerAlarm = YFlag(L(9));
  c.UserName = L(10);
  c.City = L(11);
  c.HomePhone = L(12);
  c.DataPhone = L(13);
  c.Password = L(14);
  c.SecurityLevel = TextToInt32(L(15));
  c.TimesOn = TextToInt16(L(16));
  c.LastDateOn = DateOfLastCall(L(17));
  c.SecondsLeftText = L(18);
  c.MinutesLeftAtEntry = TextToInt16(L(19));
  c.GraphicsText = UpperCase(L(20));
  c.ColourAllowed = (c.GraphicsText == "GR" || c.GraphicsText == "RIP") ? -1 : 0;
  c.PageLength = TextToInt16(L(21));
  c.ExpertMode = L(22);
  c.Conferences = L(23);
  c.ConferenceArea = L(24);
  c.ExpirationDate = L(25);
  c.UserRecordNumber = TextToInt16(L(26));
  c.IsSysopUser = c.UserRecordNumber == 1 ? 1 : 0;
  c.DefaultProtocol = L(27);
  c.Uploads = TextToInt32(L(28));
  c.Downloads = TextToInt32(L(29));
  c.DownloadKToday = TextToInt32(L(30));
  c.DownloadKLimit = TextToInt32(L(31));
  c.BirthDate = L(32);
  c.MainDirectory = L(33);
  c.GenDirectory = L(34);
  c.DoorSysSysop = L(35);
  c.Alias = L(36);
  c.EventTime = L(37);
  c.ErrorCorrected = L(38) == "Y" ? 1 : 0;
  c.AnsiNgText = L(39);
  c.NetworkText = L(40);
  c.RecordLocks = L(40) == "Y" ? 1 : 0;
  c.DefaultColour = TextToInt16(L(41));
  c.TimeCredits = TextToInt16(L(42));
  c.LastScanDate = L(43);
  c.LogonTime = L(44);
  c.LogonMinute = MinuteOfLogon(c.LogonTime);
  c.LastCallTime = L(45);
  c.FilesLimitToday = TextToInt32(L(46));
  c.FilesToday = TextToInt32(L(47));
  c.KUploaded = TextToInt32(L(48));
  c.KDownloaded = TextToInt32(L(49));
  c.Comment = L(50);
  c.DoorsOpened = TextToInt16(L(51));
  c.MessagesLeft = TextToInt32(L(52));

  if (c.LogonTime.empty()) {
    c.LogonTime = context.now.HhMm().substr(0, 5);
    c.LogonMinute = MinuteOfLogon(c.LogonTime);
  }
}

void WriteDoorSys(DropFileContext& context) {
  const CallerRecord& c = context.caller;
  std::vector<std::string> lines = {
      c.ComPortText,
      c.SpeedLine,
      Number(c.Parity),
      Number(c.NodeNumber),
      c.PortSpeed,
      YesNo(c.LocalDisplay == -1),
      YesNo(c.PrinterOn == -1),
      YesNo(c.PageBell == -1),
      YesNo(c.CallerAlarm == -1),
      c.UserName,
      c.City,
      c.HomePhone,
      c.DataPhone,
      c.Password,
      Number(c.SecurityLevel),
      Number(c.TimesOn),
      c.LastDateOn,
      c.SecondsLeftText,
      Number(c.MinutesLeft),
      c.GraphicsText,
      Number(c.PageLength),
      c.ExpertMode,
      c.Conferences,
      TrimLeft(c.ConferenceArea),
      c.ExpirationDate,
      Number(c.UserRecordNumber),
      c.DefaultProtocol,
      Number(c.Uploads),
      Number(c.Downloads),
      Number(c.DownloadKToday),
      Number(c.DownloadKLimit),
      c.BirthDate,
  };
  // Boards that leave their directories out expect the file to stop there.
  if (!c.MainDirectory.empty()) {
    lines.push_back(c.MainDirectory);
    if (!c.GenDirectory.empty()) {
      lines.insert(lines.end(), {
                                    c.GenDirectory,
                                    c.DoorSysSysop,
                                    c.Alias,
                                    c.EventTime,
                                    YesNo(c.ErrorCorrected == 1),
                                    c.AnsiNgText,
                                    c.NetworkText,
                                    Number(c.DefaultColour),
                                    Number(c.TimeCredits),
                                    c.LastScanDate,
                                    c.LogonTime,
                                    c.LastCallTime,
                                    Number(c.FilesLimitToday),
                                    Number(c.FilesToday),
                                    Number(c.KUploaded),
                                    Number(c.KDownloaded),
                                    c.Comment,
                                    Number(c.DoorsOpened),
                                    Number(c.MessagesLeft),
                                });
    }
  }
  WriteTextLines(context.path, lines, kWritePlace);
}

}  // namespace trivarch
