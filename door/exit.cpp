// The two ways out of the door: CloseDoor (goodbye, drop file written back, exit 0) and
// ErrorTrap (the fault shown and logged to TESSEL.ERR, nothing written back, exit 1).
#include <cmath>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

#include "door/call_time.h"
#include "door/door_output.h"
#include "door/door_shutdown.h"
#include "dropfile/formats.h"
#include "platform/dos_files.h"
#include "platform/text.h"

namespace trivarch {

namespace {

// Blanks that centre a text of `length` characters without ANSI; a text wider than
// the line still gets one blank before it.
std::string CentringBlanks(std::size_t length) {
  // The cap comes before the indent is worked out: a length of 100 is treated as 78.
  return std::string(CentringIndent(std::min<std::size_t>(length, 78)), ' ');
}

// A blank takes the place of the minus sign, and another follows the number: 53 gives " 53 ", -1
// gives "-1 ".
std::string SignedField(int n) {
  return (n >= 0 ? " " + std::to_string(n) : std::to_string(n)) + " ";
}

// The run time's error texts by code; any other code is an "Undefined error".
constexpr std::pair<int, const char*> kErrorTexts[] = {
    {1, "NEXT without FOR"},    {2, "Syntax Error"},           {3, "RETURN without GOSUB"},
    {4, "Out of DATA"},         {5, "Illegal Function Call"},  {6, "Overflow"},
    {7, "Out of Memory"},       {9, "Subscript out of range"}, {10, "Duplicate Definition"},
    {11, "Division by Zero"},   {13, "Type Mismatch"},         {14, "Out of String Space"},
    {24, "Device Timeout"},     {26, "FOR without NEXT"},      {29, "WHILE without WEND"},
    {30, "WEND without WHILE"}, {50, "FIELD overflow"},        {52, "Bad File Number"},
    {53, "File not found"},     {54, "Bad File Mode"},         {55, "File already OPEN"},
    {57, "Device I/O Error"},   {58, "File Already Exists"},   {61, "Disk Full"},
    {62, "Input Past End"},     {63, "Bad record number"},     {64, "Bad file name"},
    {68, "Device unavailable"}, {70, "Permission denied"},     {75, "Path/File access error"},
    {76, "Path not found"},
};

}  // namespace

// Leaves by throwing, so nothing after a call to it runs; RunToExit turns the DoorExit into the
// exit code. A run made local on the command line gets neither the goodbye nor the write-back,
// whatever `how` says.
void DoorShutdown::CloseDoor(DoorClose how) {
  parts_.connection.MarkClosing();
  parts_.config.reset();
  Console& con = parts_.console;

  if (parts_.commandLine.local()) {
    con.NewLine();
    con.Write("Returning you to DOS");
    con.NewLine();
    exitMessage_ = "Returning you to DOS";
  } else {
    if (how == DoorClose::kWithGoodbye) SayGoodbye();
    // Done before the line is drained, so the board's file does not have to wait for the caller's
    // line.
    WriteBackDropFile();
  }

  Line* line = parts_.connection.line();
  if (!parts_.caller.IsLocal() && line) {
    line->Drain();
    // Only the goodbye is waited for: a hang-up ends as fast as the line allows.
    if (how == DoorClose::kWithGoodbye) line->GiveReaderTime();
  }
  // The line must be kept until here: Drain and GiveReaderTime above still use it.
  parts_.connection.Release();
  con.Present();
  throw DoorExit{0};
}

// With ANSI, DoorPrint does the centring; without it, blanks put in front of the text do. Their
// number is worked out from the visible length, so the colour marks around the names are left out
// of the count.
void DoorShutdown::SayGoodbye() {
  DoorOutput& out = parts_.output;
  const bool ansi = parts_.caller.UsesAnsi();
  out.NewLines(1);
  const std::string title = parts_.identity.DoorTitle;
  const std::string goodbye = "Thank you for using ^" + title + "^";
  if (ansi) {
    out.DoorPrint(goodbye, {.fg = 14, .newLine = true, .centre = true, .markup = true});
  } else {
    // "Thank you for using " is 20 characters, so a title of 10 is centred as 30.
    out.DoorPrint(CentringBlanks(20 + title.size()) + goodbye,
                  {.fg = 14, .newLine = true, .markup = true});
  }
  out.NewLines(1);
  const std::string& bbsName = parts_.names.BbsProgramName;
  const std::string reload = "Please wait while |" + Trim(bbsName) + "| reloads.";
  if (ansi) {
    out.DoorPrint(reload, {.fg = 11, .centre = true, .markup = true});
  } else {
    // 18 and 9 are the lengths of the words before and after the name: an unpadded name of 8
    // characters counts as 35.
    out.DoorPrint(CentringBlanks(18 + bbsName.size() + 9) + reload, {.fg = 11, .markup = true});
  }
  // Ends the line, which both reload prints above leave open.
  out.DoorPrint(" ", {.fg = 15, .newLine = true});
}

// Has three outcomes: a type with no known format shows the sysop an error and pauses, a format
// without a writer is passed over silently, and any other is written. The first still returns
// normally, so CloseDoor goes on to exit code 0.
void DoorShutdown::WriteBackDropFile() {
  const DropFileFormat* format = FormatForType(parts_.dropFileType);
  if (format == nullptr) {
    Console& con = parts_.console;
    con.Write("\a");
    con.ClearWindow(Attr(7, 0));
    DrawErrorBanner();
    con.PutText(20, 20, "Error writing System File!!", Attr(15, 0));
    con.Present();
    parts_.time.Wait(4);
  } else if (format->write != nullptr) {
    parts_.time.AccountTime();  // the board gets the minutes left now, not those last painted
    DropFileContext context{parts_.caller,
                            parts_.dropFilePath,
                            parts_.time.clock().Now(),
                            parts_.minutes.TimeAdjust,
                            parts_.names.SysopName,
                            false,
                            &parts_.kept};
    format->write(context);
  }
}

// The connection is marked as ending before anything is drawn, because ClearScreen also addresses
// the caller's screen, and a send that finds the carrier lost would end the call a second time.
void DoorShutdown::CarrierLost() {
  parts_.connection.MarkEnding();
  if (parts_.caller.ShowsLocally()) {
    parts_.output.ClearScreen(0);
    Console& con = parts_.console;
    con.PutText(10, 20, "Carrier lost ...", Attr(12, 0));
    // "Carrier lost ..." is 16 characters from column 20, so this text starts right behind it at
    // 36.
    con.PutText(10, 36, " Loading " + parts_.names.BbsProgramName, Attr(11, 0));
    con.GotoRowCol(11, 1);
  }
  CloseDoor(DoorClose::kSilent);
}

// The sysop's report and the caller's notice go out before the pause, so neither waits for it.
// This way out bypasses CloseDoor, so no drop file is written back.
void DoorShutdown::StartupFailure(const std::vector<std::string>& lines, const std::string& why,
                                  int waitSeconds) {
  Report(why);
  TellHeadlessSysop(lines);
  TellCallerNotSetUp();
  Console& con = parts_.console;
  con.Write("\a");
  con.NewLine();
  for (const auto& line : lines) {
    con.Write(line);
    con.NewLine();
  }
  exitMessage_.clear();
  // Every line keeps its own line end, the last one included: "a" and "b" become "a\nb\n".
  for (const auto& line : lines) exitMessage_ += line + "\n";
  con.Present();
  parts_.time.Wait(waitSeconds);
  throw DoorExit{2};
}

// Two try blocks are needed because ErrorTrap throws DoorExit from inside a handler, and handlers
// of the same try do not catch that. A DoorExit thrown by `body` itself passes the inner handlers,
// as it is no std::exception, and reaches the same outer one. The general std::exception handler
// must stay last, or it would take the faults that have their own codes.
int DoorShutdown::RunToExit(const std::function<void()>& body) {
  try {
    try {
      body();
    } catch (const BasicError& e) {
      // The platform's faults carry the file and the system's reason; a bare code
      // ("door error 53") says nothing the trap's own line does not.
      if (errorCause_.empty() && std::string_view(e.what()).find("door error") != 0) {
        // A cause already set nearer to the fault is kept rather than overwritten.
        SetErrorCause(e.what());
      }
      ErrorTrap(e.code, e.place);
    } catch (const std::bad_alloc&) {
      // The standard library's exceptions carry no place number, so 0 is passed for these and
      // shows up as the place in the report and the log.
      ErrorTrap(error_code::kOutOfMemory, 0);
    } catch (const std::system_error&) {
      ErrorTrap(error_code::kDeviceUnavailable, 0);
    } catch (const std::out_of_range&) {
      ErrorTrap(error_code::kSubscriptOutOfRange, 0);
    } catch (const std::exception&) {
      ErrorTrap(error_code::kIllegalFunctionCall, 0);
    }
  } catch (const DoorExit& exit) {
    return exit.code;
  }
  return -1;
}

std::string DoorShutdown::ErrorText(int code) {
  for (const auto& [known, text] : kErrorTexts) {
    if (known == code) return text;
  }
  return "Undefined error";
}

std::string DoorShutdown::ErrorLogLine(int code, int place, const LocalTime& when) {
  return "Tessel: ERROR # " + SignedField(code) + " in Line" + SignedField(place) + " ON " +
         when.MmDdYyyy() + " AT " + when.HhMmSs();
}

// Returns to its caller, unlike ErrorTrap, which uses it too. The time is read here, so a trapped
// error is logged with the moment its pause ended.
void DoorShutdown::LogError(int code, int place) {
  WriteErrorLog(ErrorLogLine(code, place, parts_.time.clock().Now()));
}

// Never goes through CloseDoor, so the drop file stays as the board wrote it. The exit code is
// trapExitCode_, 1 unless SetTrapExitCode changed it.
void DoorShutdown::ErrorTrap(int code, int place) {
  parts_.connection.MarkClosing();
  parts_.connection.MarkEnding();  // nothing more goes to the caller
  if (KindOfErrorPlace(place) == ErrorPlaceKind::kBeforeTheLine) {
    parts_.caller.SetLocal(true);
    parts_.caller.SetLocalDisplay(true);
  }
  const std::string text = ErrorText(code);
  Console& con = parts_.console;
  // The banner is written straight into the screen, which the sysop sees even with the
  // local display switched off.
  con.SetShown(true);
  // Rows 24 and 25 are included, so the status line goes as well, though it lies outside the
  // call's window.
  con.ClearRows(1, 25, Attr(7, 0));
  con.Write("\a");
  DrawErrorBanner();
  con.PutText(20, 20, text, Attr(12, 0, true));
  // Placed by the length of the error text: "File not found" has 14 characters, so this begins at
  // column 34.
  con.PutText(20, 20 + static_cast<int>(text.size()), "  Aborting.......", Attr(15, 0));
  if (!errorDetail_.empty()) con.PutText(22, 20, errorDetail_, Attr(15, 0));
  con.GotoRowCol(23, 1);
  // The cause is preferred and the detail stands in for it; with both empty, the report ends after
  // the place, without a colon.
  std::string why = errorCause_.empty() ? errorDetail_ : errorCause_;
  Report("error " + std::to_string(code) + " (" + text + ") at place " + std::to_string(place) +
         (why.empty() ? "" : ": " + why));
  TellCallerNotSetUp();
  parts_.time.WaitOrKey(2);
  LogError(code, place);
  exitMessage_ = text + "  Aborting.......";
  if (!errorDetail_.empty()) exitMessage_ += "\n" + errorDetail_;
  // Nothing is drained first, unlike in CloseDoor: the connection was marked as ending at the top.
  parts_.connection.Release();
  throw DoorExit{trapExitCode_};
}

}  // namespace trivarch
