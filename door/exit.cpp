// The two ways out of the door: CloseDoor (goodbye, drop file written back, exit 0) and
// ErrorTrap (the fault shown and logged to TESSEL.ERR, nothing written back, exit 1).
#include <cmath>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

#include "door/door.h"
#include "dropfile/formats.h"
#include "platform/dos_files.h"
#include "platform/text.h"

namespace trivarch {

namespace {

// Blanks that centre a text of `length` characters without ANSI; a text wider than
// the line still gets one blank before it.
std::string CentringBlanks(std::size_t length) {
  return std::string(CentringIndent(std::min<std::size_t>(length, 78)), ' ');
}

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

void Door::CloseDoor(DoorClose how) {
  closing_ = true;
  config_.reset();
  Console& con = services_.console;

  if (commandLine_.local()) {
    con.NewLine();
    con.Write("Returning you to DOS");
    con.NewLine();
    exitMessage_ = "Returning you to DOS";
  } else {
    if (how == DoorClose::kWithGoodbye) {
      NewLines(1);
      const std::string title = identity.DoorTitle;
      const std::string goodbye = "Thank you for using ^" + title + "^";
      if (caller.UsesAnsi()) {
        DoorPrint(goodbye, {.fg = 14, .newLine = true, .centre = true, .markup = true});
      } else {
        DoorPrint(CentringBlanks(20 + title.size()) + goodbye,
                  {.fg = 14, .newLine = true, .markup = true});
      }
      NewLines(1);
      const std::string bbs = Trim(state.BbsProgramName);
      const std::string reload = "Please wait while |" + bbs + "| reloads.";
      if (caller.UsesAnsi()) {
        DoorPrint(reload, {.fg = 11, .centre = true, .markup = true});
      } else {
        DoorPrint(CentringBlanks(18 + state.BbsProgramName.size() + 9) + reload,
                  {.fg = 11, .markup = true});
      }
      DoorPrint(" ", {.fg = 15, .newLine = true});
    }

    const DropFileFormat* format = FormatForType(dropFileType);
    if (format == nullptr) {
      con.Write("\a");
      con.ClearWindow(Attr(7, 0));
      DrawErrorBanner();
      con.PutText(20, 20, "Error writing System File!!", Attr(15, 0));
      con.Present();
      Wait(4);
    } else if (format->write != nullptr) {
      AccountTime();  // the board gets the minutes left now, not those last painted
      DropFileContext context{
          caller, DropFilePath, services_.clock.Now(), state.TimeAdjust, state.SysopName,
          false,  &kept};
      format->write(context);
    }
  }

  if (!caller.IsLocal() && line_) {
    line_->Drain();
    // Only the goodbye is waited for: a hang-up ends as fast as the line allows.
    if (how == DoorClose::kWithGoodbye) line_->GiveReaderTime();
  }
  ReleaseLine();
  con.Present();
  throw DoorExit{0};
}

// Closes the port: the line is put back as the BBS handed it over.
void Door::ReleaseLine() {
  line_ = nullptr;
  ownedLine_.reset();
}

int Door::RunToExit(const std::function<void()>& body) {
  try {
    try {
      body();
    } catch (const BasicError& e) {
      // The platform's faults carry the file and the system's reason; a bare code
      // ("door error 53") says nothing the trap's own line does not.
      if (errorCause_.empty() && std::string_view(e.what()).find("door error") != 0) {
        SetErrorCause(e.what());
      }
      ErrorTrap(e.code, e.place);
    } catch (const std::bad_alloc&) {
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

std::string Door::ErrorText(int code) {
  for (const auto& [known, text] : kErrorTexts) {
    if (known == code) return text;
  }
  return "Undefined error";
}

std::string Door::ErrorLogLine(int code, int place, const LocalTime& when) {
  return "Tessel: ERROR # " + SignedField(code) + " in Line" + SignedField(place) + " ON " +
         when.MmDdYyyy() + " AT " + when.HhMmSs();
}

void Door::LogError(int code, int place) {
  WriteErrorLog(ErrorLogLine(code, place, services_.clock.Now()));
}

void Door::ErrorTrap(int code, int place) {
  closing_ = true;
  carrierGone_ = true;  // nothing more goes to the caller
  if (KindOfErrorPlace(place) == ErrorPlaceKind::kBeforeTheLine) {
    caller.SetLocal(true);
    caller.SetLocalDisplay(true);
  }
  const std::string text = ErrorText(code);
  Console& con = services_.console;
  // The banner is written straight into the screen, which the sysop sees even with the
  // local display switched off.
  con.SetShown(true);
  con.ClearRows(1, 25, Attr(7, 0));
  con.Write("\a");
  DrawErrorBanner();
  con.PutText(20, 20, text, Attr(12, 0, true));
  con.PutText(20, 20 + static_cast<int>(text.size()), "  Aborting.......", Attr(15, 0));
  if (!errorDetail_.empty()) con.PutText(22, 20, errorDetail_, Attr(15, 0));
  con.GotoRowCol(23, 1);
  std::string why = errorCause_.empty() ? errorDetail_ : errorCause_;
  Report("error " + std::to_string(code) + " (" + text + ") at place " + std::to_string(place) +
         (why.empty() ? "" : ": " + why));
  TellCallerNotSetUp();
  WaitOrKey(2);
  LogError(code, place);
  exitMessage_ = text + "  Aborting.......";
  if (!errorDetail_.empty()) exitMessage_ += "\n" + errorDetail_;
  ReleaseLine();
  throw DoorExit{trapExitCode_};
}

}  // namespace trivarch
