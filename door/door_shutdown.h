// The ways out of the door: CloseDoor (goodbye, drop file written back, exit 0), the
// error trap (the fault shown and logged to TESSEL.ERR, nothing written back, exit 1),
// a start-up that cannot go on (exit 2); and how the sysop and the caller are told.
// CloseDoor and ErrorTrap never return: they throw DoorExit, which only main catches,
// so tests can watch an exit without the process ending.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "door/call_connection.h"
#include "door/call_state.h"
#include "door/command_line.h"
#include "door/door_services.h"
#include "dropfile/caller_record.h"
#include "dropfile/kept_records.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/errors.h"
#include "platform/text_reader.h"

namespace trivarch {

class CallTime;
class DoorOutput;

// How the program ends: 0 CloseDoor, 1 ErrorTrap, 2 an expected start-up failure.
struct DoorExit {
  int code;
};

// How CloseDoor leaves: with the goodbye lines (quit, sysop's throw-out, time up) or
// silently (the caller is gone or the door never got going); the drop file is written
// back either way.
enum class DoorClose { kWithGoodbye, kSilent };

class DoorShutdown {
 public:
  // What the exits read, write back and let go of.
  struct Parts {
    Console& console;
    CallTime& time;
    CallConnection& connection;
    CallerRecord& caller;
    const BoardNames& names;
    const DoorMinutes& minutes;
    const LineHandover& line;
    const DoorIdentity& identity;
    const DropFileType& dropFileType;
    const std::string& dropFilePath;
    KeptRecords& kept;
    const CommandLine& commandLine;
    DoorOutput& output;
    std::optional<TextReader>& config;  // closed on the way out
    const DoorServices& services;       // the sysop's report, the handed-over line
  };
  explicit DoorShutdown(Parts parts) : parts_(parts) {}

  // Runs `body` as the program's top level: a run-time fault goes to ErrorTrap, and the
  // exit that ends every call becomes the returned exit code (-1 when `body` returns).
  int RunToExit(const std::function<void()>& body);

  [[noreturn]] void CloseDoor(DoorClose how);
  [[noreturn]] void ErrorTrap(int errorCode, int errorPlace);
  // The caller is gone: a word on the local screen, the drop file written back, no
  // goodbye.
  [[noreturn]] void CarrierLost();
  // An expected start-up failure: the lines on the local screen (and repeated on the
  // sysop's terminal at exit), a pause, exit code 2.
  // `why` goes to the sysop's report.
  [[noreturn]] void StartupFailure(const std::vector<std::string>& lines, const std::string& why,
                                   int waitSeconds = 3);

  // A line the next ErrorTrap shows under the error text (what exactly went wrong).
  void SetErrorDetail(std::string detail) { errorDetail_ = std::move(detail); }
  const std::string& errorDetail() const { return errorDetail_; }
  // What the next ErrorTrap names on standard error after the place: the file and the
  // system's reason ("/bbs/node1/DOOR.SYS: No such file or directory").
  void SetErrorCause(std::string cause) { errorCause_ = std::move(cause); }
  const std::string& errorCause() const { return errorCause_; }

  // A line for the sysop on standard error, "trivarch: " in front. When standard error
  // is the caller's line, the line goes to TESSEL.ERR and the log set here instead.
  void Report(const std::string& line);
  void SetReportLog(std::function<void(const std::string&)> log) { reportLog_ = std::move(log); }
  // Start-up messages reach standard error too when no sysop's screen shows them.
  void TellHeadlessSysop(const std::vector<std::string>& lines);
  // A door that cannot start says so on the caller's line, when there is one.
  void TellCallerNotSetUp();

  // The large "ERROR!" banner of "#" characters from row 8, column 20 (local screen).
  void DrawErrorBanner();
  // Text of an error code as the error trap shows it.
  static std::string ErrorText(int errorCode);
  // Appends an error's line to TESSEL.ERR without ending the call (faults the game
  // recovers from, such as an empty question bank, still reach the sysop's error log).
  void LogError(int errorCode, int errorPlace);
  // The TESSEL.ERR line for an error at a time.
  static std::string ErrorLogLine(int errorCode, int errorPlace, const LocalTime& when);
  // Where TESSEL.ERR is written (the directory the BBS started the door in).
  void SetErrorLogPath(std::string path) { errorLogPath_ = std::move(path); }

  // What the door said last on the local screen as it ended ("Returning you to DOS", an
  // error text), for main to repeat on the sysop's terminal once the screen is restored.
  const std::string& exitMessage() const { return exitMessage_; }
  void SetExitMessage(std::string message) { exitMessage_ = std::move(message); }

  // Inside the start-up a failure means the door is not set up: the caller is told.
  void SetStartingUp(bool startingUp) { startingUp_ = startingUp; }
  // ErrorTrap's exit code: 2 while the configuration and drop file are read.
  void SetTrapExitCode(int code) { trapExitCode_ = code; }

 private:
  void SayGoodbye();
  void WriteBackDropFile();
  void WriteErrorLog(const std::string& line);
  bool StandardErrorIsCallersLine() const;
  void KeepReportInLogs(const std::string& text);

  Parts parts_;
  std::string exitMessage_;
  std::string errorDetail_;
  std::string errorCause_;
  std::string errorLogPath_ = "TESSEL.ERR";
  std::function<void(const std::string&)> reportLog_;  // the activity log, while open
  bool startingUp_ = false;
  int trapExitCode_ = 1;
};

}  // namespace trivarch
