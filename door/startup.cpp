// OpenDoor: from the moment the BBS starts the door to the moment it can talk to the
// caller. DetectGraphics: does the caller's terminal speak ANSI?
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

#include "door/door.h"
#include "dropfile/caller_defaults.h"
#include "dropfile/door32_sys.h"
#include "dropfile/drop_file_search.h"
#include "dropfile/formats.h"
#include "platform/dos_files.h"
#include "platform/text.h"
#include "platform/utf8_line.h"

namespace trivarch {

namespace {

// Replaces the first occurrence of a token (matched in upper case) by a value, exactly.
void SubstituteToken(std::string& text, const std::string& token,
                     const std::optional<std::string>& value) {
  const auto at = UpperCase(text).find(token);
  if (at == std::string::npos) return;
  text.replace(at, token.size(), value.value_or(""));
}

// Any other %NAME% from the environment (the name as written, else in upper case); an
// unset variable removes its token, as with the board's own tokens.
void SubstituteEnvironment(
    std::string& text, const std::function<std::optional<std::string>(const std::string&)>& env) {
  std::size_t from = 0;
  for (;;) {
    const auto open = text.find('%', from);
    if (open == std::string::npos) return;
    const auto close = text.find('%', open + 1);
    if (close == std::string::npos) return;
    const std::string name = text.substr(open + 1, close - open - 1);
    const bool isName = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
      return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
    if (!isName) {
      from = close;
      continue;
    }
    std::optional<std::string> value = env(name);
    if (!value) value = env(UpperCase(name));
    text.replace(open, name.size() + 2, value.value_or(""));
    from = open + value.value_or("").size();
  }
}

}  // namespace

void Door::CheckDosVersion() {
  if (services_.dosMajorVersion >= 3) return;
  Console& con = services_.console;
  con.Write("\a");
  con.ClearWindow(Attr(7, 0));
  con.NewLine();
  con.Write("This program requires the use of DOS 3.x and above!!");
  con.Write("\a");
  time_.Wait(3);
  shutdown_.CloseDoor(DoorClose::kSilent);
}

void Door::NoConfigurationFile() {
  Console& con = services_.console;
  con.Write("\a");
  con.ClearWindow(Attr(7, 0));
  shutdown_.DrawErrorBanner();
  const std::string message = "No Configuration file has been specified!";
  con.PutText(20, 20, message, Attr(15, 0));
  shutdown_.SetExitMessage(message);
  shutdown_.Report("no configuration file has been specified (the first word of the command line)");
  shutdown_.TellHeadlessSysop({message});
  shutdown_.TellCallerNotSetUp();
  con.Present();
  time_.Wait(3);
  throw DoorExit{2};
}

void Door::OpenDoor() {
  shutdown_.SetStartingUp(true);
  // The error log is where the BBS started the door, named in full for the sysop.
  shutdown_.SetErrorLogPath(AbsoluteDosPath(startDirectory().PathOf("TESSEL.ERR")));
  CheckDosVersion();

  const LocalTime now = services_.clock.Now();
  time_.Start(now);
  state.CursorRow = state.CursorCol = 1;
  state.NoNewLineOnce = false;
  state.ChatActive = false;

  if (const auto irq = commandLine_.irqSwitch()) {
    state.IrqNumber = TextToInt16(irq->fromEnvironment ? Env("IRQ").value_or("") : irq->digits);
  }
  if (commandLine_.callerOnStandardStreams()) state.FossilMode = 1;

  if (commandLine_.local()) {
    SetLocalProfile(caller, now);
    dropFileType = DropFileType::kNone;
    state.BbsProgramName = "Local";
    ReadLocalConfigFile();
  } else {
    if (Trim(commandLine_.configPath()).empty()) NoConfigurationFile();
    // A configuration or drop file that cannot be read is the door not set up, which
    // the board sees as exit code 2, not as a fault of the run.
    shutdown_.SetTrapExitCode(2);
    ReadConfigFile();
    ReadDropFile();
    shutdown_.SetTrapExitCode(1);
  }

  NormaliseCaller(caller);
  // With the line handed over on standard input/output, or connected to, the caller is
  // never at our keyboard, whatever port the drop file names: only LOCAL makes a call
  // local.
  if (lineOnCommandLine() && !commandLine_.local()) caller.SetLocal(false);
  sysop_.ShowLocalScreen(caller.ShowsLocally());

  status_.Paint();
  const Console& con = services_.console;
  state.CursorRow = std::clamp(con.cursorRow(), 1, 23);
  state.CursorCol = std::clamp(con.cursorCol(), 1, 80);
  if (!caller.IsLocal()) OpenLine();
  shutdown_.SetStartingUp(false);
}

void Door::ReadConfigFile() {
  const std::string configName = Trim(commandLine_.configPath());
  TextReader reader(ReadWholeFile(startDirectory().PathOf(configName), 0));
  boardDirectory_ = startDirectory().OfFile(configName);
  std::string dropPath = Trim(reader.ReadLine());
  // One configuration for every node: the command line may name the node, or the drop
  // file itself in place of line 1; either path may hold the tokens.
  if (const auto named = commandLine_.switchValue("/DROPFILE:")) dropPath = Trim(*named);
  if (const auto node = commandLine_.switchValue("/NODE:")) {
    SubstituteToken(dropPath, "%NODE%", Trim(*node));
  }
  SubstituteToken(dropPath, "%PCBDRIVE%", Env("PCBDRIVE"));
  SubstituteToken(dropPath, "%PCBDIR%", Env("PCBDIR"));
  SubstituteToken(dropPath, "%PCBNODE%", Env("PCBNODE"));
  SubstituteToken(dropPath, "%WCNODEID%", Env("WCNODEID"));
  SubstituteEnvironment(dropPath, [this](const std::string& name) { return Env(name); });
  DropFilePath = startDirectory().PathOf(dropPath);
  state.BbsProgramName = Trim(reader.ReadLine());
  state.SysopFirst = Trim(reader.ReadLine());
  state.SysopLast = Trim(reader.ReadLine());
  state.SysopName = state.SysopFirst + " " + state.SysopLast;
  config_ = std::move(reader);
}

// A local run has no drop file and needs no configuration, but when the one named on
// the command line is there, the sysop's name comes from its lines 3 and 4 (a local
// sysop is registered under it) and the game reads its settings from what follows.
void Door::ReadLocalConfigFile() {
  const std::string configName = Trim(commandLine_.configPath());
  const std::string path = startDirectory().PathOf(configName);
  if (configName.empty() || UpperCase(configName) == "LOCAL" || !DosFileExists(path)) return;
  TextReader reader(ReadWholeFile(path, 0));
  boardDirectory_ = startDirectory().OfFile(configName);
  reader.ReadLine();
  reader.ReadLine();
  state.SysopFirst = Trim(reader.ReadLine());
  state.SysopLast = Trim(reader.ReadLine());
  state.SysopName = state.SysopFirst + " " + state.SysopLast;
  config_ = std::move(reader);
}

// Boards write several drop files into a node directory and leave old ones there; a
// sysop who names the directory gets the one written for this call.
std::string Door::ChooseDropFileInDirectory() {
  const std::string dir = DropFilePath;
  int node = 1;
  if (const auto named = commandLine_.switchValue("/NODE:"))
    node = std::max(1, TextToInt32(*named));
  const std::optional<FoundDropFile> found =
      FindDropFileIn({.directory = dir, .node = node, .lineHandedOver = lineOnCommandLine()});
  if (!found) {
    shutdown_.SetErrorDetail("drop file not found in " + dir);
    shutdown_.SetErrorCause(dir +
                            ": drop file not found (no DOOR32.SYS, DOOR.SYS, CALLINFO.BBS, "
                            "PCBOARD.SYS, DORINFO" +
                            std::to_string(node) +
                            ".DEF, SFDOORS.DAT, USERINFO.DAT, GTUSER.BBS or TRIBBS.SYS there)");
    MissingDropFile(kDropFileSearchPlace);
  }
  DropFilePath = found->path;
  return found->why;
}

void Door::ReadDropFile() {
  std::string choice;
  if (DosDirectoryExists(DropFilePath)) choice = ChooseDropFileInDirectory();
  const DropFileFormat* format = FindDropFileFormat(UpperCase(DropFilePath));
  if (format == nullptr) {
    shutdown_.StartupFailure(
        {"Configuration error!  You must specify the path to one of the following:",
         "USERS.SYS, PCBOARD.SYS, DOOR.SYS, CALLINFO.BBS, USERINFO.DAT,",
         "DORINFOx.DEF, SFDOORS.DAT, GTUSER.BBS, or TRIBBS.SYS."},
        "configuration error in " + Trim(commandLine_.configPath()) +
            ": line 1 names the drop file \"" + DropFilePath +
            "\", which is of no kind the door reads (DOOR.SYS, DORINFOx.DEF, ...)");
  }
  dropFileType = format->type;
  if (!DosFileExists(DropFilePath)) MissingDropFile(format->place);
  if (format->type == DropFileType::kGtuserBbs) ReadGtuserPortLines();
  DropFileContext context{caller,
                          DropFilePath,
                          services_.clock.Now(),
                          state.TimeAdjust,
                          state.SysopName,
                          lineOnCommandLine(),
                          &kept,
                          [this](const std::string& name) { return Env(name); }};
  context.sysopFirst = state.SysopFirst;
  context.sysopLast = state.SysopLast;
  try {
    format->read(context);
  } catch (const DropFileRefusal& refusal) {
    if (!refusal.message.empty()) {
      shutdown_.StartupFailure({refusal.message}, DropFilePath + ": " + refusal.message,
                               refusal.waitSeconds);
    }
    shutdown_.SetExitMessage("");
    throw DoorExit{2};
  } catch (const BasicError& error) {
    // A drop file that comes with another (USERINFO.DAT with its DOOR.SYS) misses it.
    if (error.code != error_code::kFileNotFound) throw;
    shutdown_.SetErrorDetail(error.what());
    shutdown_.SetErrorCause(error.what());
    MissingDropFile(error.place);
  }
  startupNotes_ = std::move(context.notes);
  if (!choice.empty()) startupNotes_.insert(startupNotes_.begin(), choice);
  state.SysopName = context.sysopName;
  state.SysopFirst = context.sysopFirst;
  state.SysopLast = context.sysopLast;
  // An empty file (a board that crashed while writing it) or one without the caller's
  // name tells nothing about who is calling: it is not played, nor ever written back.
  if (Trim(BlankControlCharacters(caller.UserName)).empty()) {
    shutdown_.SetErrorDetail(DropFilePath + " holds no caller's name.");
    shutdown_.SetErrorCause(DropFilePath +
                            ": holds no caller's name (an empty or cut-off drop file)");
    MissingDropFile(format->place, error_code::kInputPastEnd);
  }
}

void Door::MissingDropFile(int place, int errorCode) {
  Console& con = services_.console;
  con.ClearWindow(Attr(7, 0));
  con.Write("\a");
  con.PutText(19, 20, "Error reading System File!!", Attr(12, 0));
  shutdown_.TellHeadlessSysop({"Error reading System File!!"});
  if (shutdown_.errorCause().empty())
    shutdown_.SetErrorCause(DropFilePath + ": " + std::strerror(ENOENT));
  con.Present();
  time_.Wait(3);
  shutdown_.ErrorTrap(errorCode, place);
}

// A GTUSER.BBS names neither the port nor the node: configuration lines 5 and 6 do,
// where the file has them; neither is below 1.
void Door::ReadGtuserPortLines() {
  if (!config_->AtEnd()) {
    caller.ComPortText = Trim(config_->ReadLine());
    caller.ComPort = TextToInt16(caller.ComPortText);
  }
  if (!config_->AtEnd()) caller.NodeNumber = TextToInt16(config_->ReadLine());
  caller.ComPort = std::max<int16>(caller.ComPort, 1);
  caller.NodeNumber = std::max<int16>(caller.NodeNumber, 1);
}

bool Door::lineOnCommandLine() const {
  return state.FossilMode != 0 || commandLine_.connectTarget().has_value();
}

void Door::OpenLine() {
  if (!services_.openLine) throw BasicError(error_code::kDeviceUnavailable, 0, "no line");
  LineRequest request{.comPort = caller.ComPort,
                      .fossil = state.FossilMode != 0,
                      .connect = commandLine_.connectTarget().value_or(""),
                      .telnet = commandLine_.telnetMode()};
  if (dropFileType == DropFileType::kDoor32Sys && !lineOnCommandLine()) {
    request.handle = Door32LineHandle(caller);
    if (request.handle < 0) {
      shutdown_.SetErrorDetail("DOOR32.SYS line 2 (" + std::to_string(caller.CommHandle) +
                               ") is no open socket; give the door /FD or /CONNECT:PORT");
      throw BasicError(error_code::kDeviceUnavailable, kDoor32SysPlace);
    }
  }
  OpenedLine opened;
  try {
    opened = services_.openLine(request);
  } catch (const BasicError& e) {
    // The sysop sees why on the screen as well as on standard error.
    if (shutdown_.errorDetail().empty()) shutdown_.SetErrorDetail(e.what());
    throw;
  }
  std::unique_ptr<Line> line = std::move(opened.line);
  // A caller's terminal without a CP437 font gets UTF-8 both ways, over any line.
  if (commandLine_.hasSwitch("/UTF8") && line) line = std::make_unique<Utf8Line>(std::move(line));
  connection_.Own(std::move(line));
  if (state.FossilMode != 0 && !opened.fossilSignature) ShowFossilMessage();
}

void Door::ShowFossilMessage() {
  shutdown_.TellHeadlessSysop(
      {"Fossil driver not initialized! (standard input or output is closed)"});
  output_.ClearScreen(0);
  output_.DoorPrint("Fossil driver not initialized!",
                    {.fg = 12, .blink = true, .row = 10, .newLine = true, .centre = true});
  time_.Wait(5);
}

}  // namespace trivarch
