// The door framework's context: the caller record, the framework's state and the
// platform services, with every framework operation as a method. One Door per run; the
// game holds a reference to it. CloseDoor and ErrorTrap never return: they throw
// DoorExit, which only main catches, so tests can watch an exit without the process
// ending.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "door/command_line.h"
#include "door/cursor_report.h"
#include "dropfile/caller_record.h"
#include "dropfile/kept_records.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/errors.h"
#include "platform/keyboard.h"
#include "platform/line.h"
#include "platform/line_opener.h"
#include "platform/text_reader.h"

namespace trivarch {

class LineEditor;
struct MarkedUpText;

struct TypedKeys;

// How the program ends: 0 CloseDoor, 1 ErrorTrap, 2 an expected start-up failure.
struct DoorExit {
  int code;
};

struct DoorIdentity {
  std::string DoorTitle;    // "Trivarch "
  std::string DoorId;       // "TRVA"
  std::string DoorVersion;  // "8.20 "
};

struct DoorState {
  int CursorRow = 1, CursorCol = 1;  // the caller's cursor as tracked, 1..23 / 1..80
  std::string LastInput;
  bool MarkupOffOnce = false;
  bool NoNewLineOnce = false;
  int DoorStartMinute = 0;  // minute of the day the door started at
  // The monotonic reading (ms) at which that minute began: the door's minutes are
  // counted on from it, whatever the time of day does meanwhile.
  std::int64_t DoorStartMinuteMs = 0;
  int NowMinute = 0;
  int MinutesInDoor = 0;
  int TimeAdjust = 0;
  int32 LastKeyTime = 0;  // MonotonicSeconds() of the caller's last key
  int KeyboardTimeoutSeconds = 300;
  bool ChatActive = false;
  bool HelpShown = false;
  int FossilMode = 0;
  // The command line's IRQ; the port's kernel driver owns the real one, so nothing
  // beyond the start-up reads it.
  int IrqNumber = 0;
  std::string BbsProgramName, SysopFirst, SysopLast, SysopName;
};

// DoorPrint's arguments after the text; every field 0 / off unless given. letterCase:
// 1 upper, -1 lower, 0 as given.
struct PrintOptions {
  int fg = 0, bg = 0;
  bool blink = false, beep = false;
  int row = 0, col = 0;
  bool newLine = false, centre = false;
  int letterCase = 0;
  bool markup = false;
};

// GetInput's arguments; every field 0 / off / empty unless given. A negative time limit
// counts as its size.
struct InputOptions {
  int maxLen = 0;
  int32 timeLimit = 0;
  int echoFg = 0, echoBg = 0;
  bool autoReturn = false;
  std::string prompt{};
  int promptFg = 0, promptBg = 0, row = 0, col = 0;
  bool echo = false;
};

// DrawBox's arguments.
struct BoxOptions {
  int top = 0, left = 0, bottom = 0, right = 0, style = 0, frameFg = 0, frameBg = 0, fillFg = 0,
      fillBg = 0, fillChar = 0, shadowBg = -1;
  std::string title{};
  int titleFg = 0, titleBg = 0;
};

// ShowFile's choices around the file itself.
struct ShowFileOptions {
  bool pauseAfter = false;  // "press enter" once the file is shown
  bool clearFirst = false;  // clear the screen first, else start at the top-left corner
};

// How CloseDoor leaves: with the goodbye lines (quit, sysop's throw-out, time up) or
// silently (the caller is gone or the door never got going); the drop file is written
// back either way.
enum class DoorClose { kWithGoodbye, kSilent };

// What OpenDoor asks of the platform when the call is not local: a line on COM n, the
// line the BBS handed over on standard input/output ("/FD"), the socket its DOOR32.SYS
// names, or a connection to the port it gave ("/CONNECT:").
struct LineRequest {
  int comPort = 0;
  bool fossil = false;
  int handle = -1;
  std::string connect{};
  TelnetMode telnet = TelnetMode::kAuto;
};
struct OpenedLine {
  std::unique_ptr<Line> line;
  bool fossilSignature = false;  // the handed-over line answered like a FOSSIL driver
};
using LineOpener = std::function<OpenedLine(const LineRequest&)>;

// Something besides the line and keyboard that ends a call when it fires (the BBS's
// hang-up signals).
class HangupWatch {
 public:
  virtual ~HangupWatch() = default;
  virtual bool Raised() = 0;
  virtual int WaitFd() const = 0;
};

struct DoorServices {
  Clock& clock;
  Console& console;
  Keyboard& keyboard;
  LineOpener openLine = nullptr;  // used by OpenDoor for a remote call
  HangupWatch* hangup = nullptr;
  std::function<std::optional<std::string>(const std::string&)> getenv = nullptr;  // null: ::getenv
  int dosMajorVersion = 7;
  // The sysop's F5 shell, on the sysop's own terminal; null when there is none, and F5
  // then does nothing.
  std::function<void()> runShell = nullptr;
  // One line for the sysop on standard error (what failed, where, why); null: stderr.
  std::function<void(const std::string&)> report = nullptr;
};

class Door {
 public:
  Door(DoorServices services, DoorIdentity identity, std::vector<std::string> args);
  ~Door();

  DoorState state;
  CallerRecord caller;
  DropFileType dropFileType = DropFileType::kNone;
  std::string DropFilePath;
  DoorIdentity identity;
  // The raw records a record-file drop file keeps until its write-back.
  KeptRecords kept;

  // The words after the program name: the configuration path and the switches.
  const CommandLine& commandLine() const { return commandLine_; }
  // The configuration file as left by OpenDoor, positioned after the framework's lines;
  // null when none was opened.
  TextReader* config() { return config_ ? &*config_ : nullptr; }
  void CloseConfig() { config_.reset(); }
  Clock& clock() { return services_.clock; }
  Console& console() { return services_.console; }
  Line* line() { return line_; }
  std::optional<std::string> Env(const std::string& name) const;

  // Runs `body` as the program's top level: a run-time fault goes to ErrorTrap, and the
  // exit that ends every call becomes the returned exit code (-1 when `body` returns).
  int RunToExit(const std::function<void()>& body);

  // --- start-up ---
  void OpenDoor();
  void DetectGraphics();

  // --- output ---
  std::pair<std::string, std::string> AnsiColour(int fg, int bg) const;
  void DoorPrint(std::string_view text, const PrintOptions& options = {});
  // Clears both screens in background `bg` brought into 0..7; returns that background.
  int ClearScreen(int bg = 0);
  void NewLines(int count);
  void ClearToEol(int row, int col, int bg);
  // Bytes to the caller (not the local screen); a lost carrier ends the call.
  void SendRemote(std::string_view bytes);
  // Sends what the input loop held back while it took a burst of typing.
  void SendHeldOutput();
  // The bell for a key refused at the end of a line (what DoorPrint's beep sends).
  void RingBell();

  // --- input and time ---
  // Reads a line (or, with autoReturn, maxLen keys) and returns it; it is left in
  // state.LastInput too. A time limit that runs out gives "-1"; Esc during the
  // sysop's chat gives "\x1b".
  std::string GetInput(const InputOptions& options);
  void CheckTimeLimits(int32& lastKeyTime);
  [[noreturn]] void CarrierLost();
  int32 SecondsOfDay();
  // Seconds on the monotonic clock: what every elapsed time is measured in.
  int32 MonotonicSeconds();
  // The minute of the day now, counted on from the door's start minute on the
  // monotonic clock (past 1440 after midnight).
  int DoorMinuteNow();
  // The caller's minutes left now, whatever the status line last showed: the minutes
  // the drop file gave at entry, less the sysop's adjustments and the minutes spent in
  // the door on the monotonic clock; never below 0. The status line, the time checks
  // and the drop file's write-back all take it from here.
  int MinutesLeftNow() const;
  // The minutes since the caller logged on to the board, counted on across midnight.
  int MinutesUsedNow() const;
  // Puts the minutes used and left into the caller record, as the status line shows
  // them and the drop file's write-back writes them.
  void AccountTime();
  // The DOS program's wait of n seconds (n x 18 ticks); a hang-up signal ends it early,
  // so the call can end well before the BBS gives up on the door.
  void Wait(int seconds);
  // A wait of n seconds that a local key ends early.
  void WaitOrKey(int seconds);

  // --- status line and sysop keys ---
  void StatusLine();
  void SysopHelp();
  void SysopKey(const std::string& key);
  void SaveScreen(Console::Screen& screen) const { screen = services_.console.Save(); }
  void RestoreScreen(const Console::Screen& screen);

  // --- prompts, files and boxes ---
  void PressEnter();
  // True when the caller chose E, to leave what is being shown.
  bool PressEnterOrExit();
  void ShowFile(std::string_view fileName, ShowFileOptions options = {});
  void DrawBox(const BoxOptions& box);

  // --- exit ---
  [[noreturn]] void CloseDoor(DoorClose how);
  [[noreturn]] void ErrorTrap(int errorCode, int errorPlace);
  // An expected start-up failure: the lines on the local screen (and repeated on the
  // sysop's terminal at exit), a pause, exit code 2.
  // `why` goes to the sysop's report.
  [[noreturn]] void StartupFailure(const std::vector<std::string>& lines, const std::string& why,
                                   int waitSeconds = 3);
  // A line the next ErrorTrap shows under the error text (what exactly went wrong).
  void SetErrorDetail(std::string detail) { errorDetail_ = std::move(detail); }
  // What the next ErrorTrap names on standard error after the place: the file and the
  // system's reason ("/bbs/node1/DOOR.SYS: No such file or directory").
  void SetErrorCause(std::string cause) { errorCause_ = std::move(cause); }
  // A line for the sysop on standard error, "trivarch: " in front. When standard error
  // is the caller's line, the line goes to TESSEL.ERR and the log set here instead.
  void Report(const std::string& line);
  void SetReportLog(std::function<void(const std::string&)> log) { reportLog_ = std::move(log); }
  // The large "ERROR!" banner of "#" characters from row 8, column 20 (local screen).
  void DrawErrorBanner();
  // Text of an error code as the error trap shows it.
  static std::string ErrorText(int errorCode);
  // Appends an error's line to TESSEL.ERR without ending the call (faults the game
  // recovers from, such as an empty question bank, still reach the sysop's error log).
  void LogError(int errorCode, int errorPlace);
  // The TESSEL.ERR line for an error at a time.
  static std::string ErrorLogLine(int errorCode, int errorPlace, const LocalTime& when);

  // What the drop-file reader asked to have said in the activity log.
  const std::vector<std::string>& startupNotes() const { return startupNotes_; }

  // What the door said last on the local screen as it ended ("Returning you to DOS", an
  // error text), for main to repeat on the sysop's terminal once the screen is restored.
  const std::string& exitMessage() const { return exitMessage_; }

  // Lets tests put a line in place without OpenDoor; the test keeps it.
  void AttachLine(Line& line) { line_ = &line; }

 private:
  bool CarrierGone();
  void CheckTimeLimitsAt(int32& lastKeyTime, std::int64_t nowMs);
  int DoorMinuteAt(std::int64_t monotonicMs) const;
  int MinutesLeftAt(std::int64_t monotonicMs) const;
  std::int64_t MsUntilTimeRunsOut(std::int64_t monotonicMs) const;
  int32 MonotonicSecondsAt(std::int64_t monotonicMs) const;
  void Transmit(std::string_view bytes);
  void RingRemoteBell();
  std::string PlacedAtCursor(const MarkedUpText& marked) const;
  bool TypingWaiting();
  bool HangupRaised();
  void WaitSecondsUnless(int seconds, int fd, const std::function<bool()>& done);
  struct StatusRefresh;
  int32 WatchTheCall(StatusRefresh& refresh);
  TypedKeys ReadTypedKeys();
  void ReadRemoteKey(TypedKeys& keys);
  bool TakeTyping(LineEditor& editor, const TypedKeys& keys, int32 now);
  int NextRemoteByte(bool& read);
  bool AwaitCursorReport();
  void WaitForActivity(int timeoutMs);
  int MsUntilDue(int32 inputStart, int32 timeLimit);
  void PortRefresh();
  void ShowFossilMessage();
  // The command line gives the caller's line ("/FD", "/CONNECT:"): the drop file's port
  // or handle does not decide whether the call is local.
  bool lineOnCommandLine() const;
  void OpenLine();
  void ReleaseLine();
  void CheckDosVersion();
  [[noreturn]] void NoConfigurationFile();
  void ReadConfigFile();
  void ReadLocalConfigFile();
  void ReadDropFile();
  // Line 1 names a directory: the drop file this call's board wrote there becomes the
  // drop file; returns the activity log's line about the choice.
  std::string ChooseDropFileInDirectory();
  void ReadGtuserPortLines();
  // "Error reading System File!!", a pause, then the error trap (53 for a missing file).
  [[noreturn]] void MissingDropFile(int place, int errorCode = 53);
  struct Interruption;
  void Chat();
  void ShellToDos();
  void SwitchLocalDisplay();
  // The local display on or off: the caller record's flag, and whether the sysop's
  // terminal shows the screen (the screen itself follows the call either way).
  void ShowLocalScreen(bool shown);
  void LocalPrint(int row, int col, std::string_view text, std::uint8_t attr);
  // Start-up messages reach standard error too when no sysop's screen shows them.
  void TellHeadlessSysop(const std::vector<std::string>& lines);
  // A door that cannot start says so on the caller's line, when there is one.
  void TellCallerNotSetUp();
  void WriteErrorLog(const std::string& line);
  bool StandardErrorIsCallersLine() const;
  void KeepReportInLogs(const std::string& text);

  DoorServices services_;
  CommandLine commandLine_;
  std::int64_t monotonicOriginMs_;  // MonotonicSeconds() counts from here
  std::optional<TextReader> config_;
  std::unique_ptr<Line> ownedLine_;  // the line OpenDoor opened
  Line* line_ = nullptr;             // the caller's line; null in a local call
  bool carrierGone_ = false;         // the call is ending: nothing more goes to the line
  bool closing_ = false;             // inside CloseDoor / ErrorTrap
  std::string exitMessage_;
  std::string errorDetail_;
  CursorReportFilter cursorReports_;  // takes late cursor reports and keys out of the typing
  std::deque<char> remoteTyped_;      // the caller's typing the filter has let through
  // While the input loop takes keys that are already waiting, their echoes (and bells)
  // are collected and sent together, in order, before anything else is sent and before
  // the loop waits: a burst of typing costs one write, not one per key.
  bool hangupLookDue_ = true;  // a wait has ended since the last look at the signals
  bool hangupSeen_ = false;
  int looksSkipped_ = 0;
  bool holdingOutput_ = false;
  std::string heldOutput_;
  // The bell's bytes depend on where the cursor is and what the caller's terminal takes.
  struct BellPlace {
    int row = 0, col = 0;
    bool ansi = false, colour = false;
    bool operator==(const BellPlace&) const = default;
  };
  BellPlace bellPlace_;
  std::string bellBytes_;
  // A run of refused keys rings as one burst: the bell's placement once, then only the
  // bell for as long as nothing else has gone to the caller, and at most one bell per
  // kBellIntervalMs, so a flood of keys is not answered with a flood of bells.
  static constexpr std::int64_t kBellIntervalMs = 100;
  std::uint64_t remoteSends_ = 0;           // sends to the caller so far
  std::uint64_t sendsAtLastBell_ = 0;       // remoteSends_ just after the last bell
  std::optional<std::int64_t> lastBellMs_;  // the monotonic clock at the last bell
  std::int64_t passStartMs_ = 0;            // the monotonic clock as the input loop's pass began
  std::vector<std::string> startupNotes_;
  std::string errorCause_;
  std::string errorLogPath_ = "TESSEL.ERR";
  std::function<void(const std::string&)> reportLog_;  // the activity log, while open
  bool startingUp_ = false;  // inside OpenDoor: a failure means the door is not set up
  int trapExitCode_ = 1;     // ErrorTrap's exit code: 2 while the files are read
};

}  // namespace trivarch
