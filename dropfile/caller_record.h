// Who is calling, as the BBS told us in its drop file: identity, connection, terminal,
// time and statistics. One record per run; every reader fills it, every writer
// regenerates its file from it and from what its format only passes through
// (dropfile/passed_through.h).
#pragma once

#include <string>
#include <variant>

#include "platform/text.h"

namespace trivarch {

// Flags hold -1 (true) or 0 (false) unless noted 1/0: the drop files' own encodings,
// kept so that every write-back reproduces the bytes it read. Outside the drop-file
// readers and writers, flags are read and set through the boolean accessors at the end.
struct CallerRecord {
  // Identity
  std::string UserName, FirstName, LastName, Alias, City, HomePhone, DataPhone, Password, BirthDate,
      Comment;
  int16 UserRecordNumber = 0;
  int16 IsSysopUser = 0;  // 1/0
  int32 SecurityLevel = 0;
  std::string ExpertMode, DefaultProtocol, ExpirationDate;

  // Connection and node
  std::string BaudRate, PortSpeed, SpeedLine, ComPortText;
  int16 CommType = 0;     // DOOR32.SYS 1: 0 local, 1 serial, 2 telnet
  int32 CommHandle = -1;  // DOOR32.SYS 2: the caller's socket or comm descriptor; -1 none
  int16 ComPort = 0;
  int16 LocalMode = 0;  // 1/0
  int16 NodeNumber = 0;
  int16 Parity = 0;
  int16 ErrorCorrected = 0;  // nonzero = true
  std::string BbsName, DorinfoSysopFirst, DorinfoSysopLast, DoorSysSysop, NetworkText;
  int16 RecordLocks = 0;  // 1/0
  std::string SysopFlag, NodeChat, Language;

  // Terminal
  std::string GraphicsText;
  int16 ColourAllowed = 0;
  int16 AnsiInUse = 0;
  std::string AnsiNgText;
  int16 PageLength = 0;
  int16 LocalDisplay = 0;
  int16 PrinterOn = 0, PageBell = 0, CallerAlarm = 0;
  int16 DefaultColour = 0;

  // Time
  std::string LogonTime;  // hh:mm
  int16 LogonMinute = 0;
  int16 MinutesLeftAtEntry = 0;
  int16 MinutesLeft = 0;
  int16 MinutesUsed = 0;
  std::string SecondsLeftText;
  int16 TimeAllowedToday = 0;
  int16 TimeCredits = 0;
  std::string EventTime;
  std::string LastDateOn;  // mm-dd-yy
  std::string LastCallTime;
  std::string LastTimeOn;
  int16 ElapsedTimeOn = 0;

  // Statistics
  int16 TimesOn = 0;
  int32 Uploads = 0, Downloads = 0;
  int32 DownloadKToday = 0, DownloadKLimit = 0, DownloadBytesAllowed = 0;
  int32 FilesLimitToday = 0, FilesToday = 0, KUploaded = 0, KDownloaded = 0;
  int16 DoorsOpened = 0;
  int32 MessagesLeft = 0;
  std::string Conferences, ConferenceArea, LastScanDate, MainDirectory, GenDirectory;
  int16 UsersSysVersion = 0;

  bool operator==(const CallerRecord&) const = default;

  bool IsLocal() const { return LocalMode == 1; }
  void SetLocal(bool local) { LocalMode = local ? 1 : 0; }
  bool IsSysop() const { return IsSysopUser == 1; }
  void SetSysop(bool sysop) { IsSysopUser = sysop ? 1 : 0; }
  bool IsErrorCorrected() const { return ErrorCorrected != 0; }

  bool AllowsColour() const { return ColourAllowed != 0; }
  void SetColourAllowed(bool allowed) { ColourAllowed = MinusOneFlag(allowed); }
  bool UsesAnsi() const { return AnsiInUse != 0; }
  void SetAnsiInUse(bool ansi) { AnsiInUse = MinusOneFlag(ansi); }
  bool ShowsLocally() const { return LocalDisplay != 0; }
  void SetLocalDisplay(bool shown) { LocalDisplay = MinusOneFlag(shown); }
  bool IsPrinterOn() const { return PrinterOn != 0; }
  void SetPrinterOn(bool on) { PrinterOn = MinusOneFlag(on); }
  bool IsPageBellOn() const { return PageBell != 0; }
  void SetPageBellOn(bool on) { PageBell = MinusOneFlag(on); }
  bool IsCallerAlarmOn() const { return CallerAlarm != 0; }
  void SetCallerAlarmOn(bool on) { CallerAlarm = MinusOneFlag(on); }

 private:
  static constexpr int16 MinusOneFlag(bool on) { return on ? -1 : 0; }
};

// A field of the record, as the drop-file tables name the field each line or byte
// range fills.
using TextField = std::string CallerRecord::*;
using Int16Field = int16 CallerRecord::*;
using Int32Field = int32 CallerRecord::*;
using RecordField = std::variant<TextField, Int16Field, Int32Field>;

// The drop-file kind (0 until a reader runs; 0 in local mode).
enum class DropFileType : int16 {
  kNone = 0,
  kPcboardSys = 1,
  kUsersSys = 2,
  kDoorSys = 3,
  kCallinfoBbs = 4,
  kUnused5 = 5,
  kDorinfoDef = 6,
  kSfdoorsDat = 7,
  kUserinfoDat = 8,
  kGtuserBbs = 9,
  kTribbsSys = 10,
  kDoor32Sys = 11,
};

}  // namespace trivarch
