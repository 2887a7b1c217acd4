// What the sysop's keys do while the caller is being asked something: more or less time
// and security level, the toggles, the key help, the shell, chat, the local display and
// throwing the caller out.
#include <string>

#include "door/door_shutdown.h"
#include "door/status_line.h"
#include "door/sysop_console.h"

namespace trivarch {

namespace {

// An extended key's code as the key handling compares it: the scan code in the high byte.
constexpr int Extended(int scanCode) { return scanCode * 256; }

}  // namespace

SysopConsole::SysopConsole(Parts parts, std::function<void()> runShell)
    : parts_(parts), runShell_(std::move(runShell)) {}

void SysopConsole::AdjustTime(int minutesTaken) {
  parts_.minutes.TimeAdjust += minutesTaken;
  parts_.status.Paint();
}

void SysopConsole::AdjustLevel(int step) {
  parts_.caller.SecurityLevel += step;
  parts_.status.Paint();
}

// After the printer, page-bell or caller-alarm key: the help rows show the toggles.
void SysopConsole::ShowHelpAgain() { parts_.status.ShowHelp(); }

// ALT-X and ALT-N set the PCBoard kinds' sysop flag, or clear it when it is already set.
void SysopConsole::ToggleSysopFlag(const std::string& flag) {
  const bool pcboard = parts_.dropFileType == DropFileType::kPcboardSys ||
                       parts_.dropFileType == DropFileType::kUsersSys;
  CallerRecord& caller = parts_.caller;
  if (pcboard) caller.SysopFlag = caller.SysopFlag == flag ? " " : flag;
  if (caller.ShowsLocally()) parts_.status.Paint();
}

void SysopConsole::ShowLocalScreen(bool shown) {
  parts_.caller.SetLocalDisplay(shown);
  parts_.console.SetShown(shown);
}

// Off, the sysop's terminal goes blank; on again, it shows the caller's screen as it is
// now (the console went on following the call) under a fresh status line.
void SysopConsole::SwitchLocalDisplay() {
  if (parts_.caller.ShowsLocally()) {
    ShowLocalScreen(false);
  } else {
    ShowLocalScreen(true);
    parts_.status.Paint();
  }
}

void SysopConsole::SysopKey(const std::string& key) {
  const int code = static_cast<unsigned char>(key[0]) +
                   (key.size() > 1 ? 256 * static_cast<unsigned char>(key[1]) : 0);
  switch (code) {
    case Extended(scan::kUp):
      return AdjustTime(-5);
    case Extended(scan::kDown):
      return AdjustTime(5);
    case Extended(scan::kLeft):
      return AdjustLevel(-1);
    case Extended(scan::kRight):
      return AdjustLevel(1);
    case Extended(scan::kHome):
      return parts_.status.ToggleHelp();
    case Extended(scan::kF3):
      parts_.caller.SetPrinterOn(!parts_.caller.IsPrinterOn());
      return ShowHelpAgain();
    case Extended(scan::kF4):
      parts_.caller.SetPageBellOn(!parts_.caller.IsPageBellOn());
      return ShowHelpAgain();
    case Extended(scan::kF7):
      parts_.caller.SetCallerAlarmOn(!parts_.caller.IsCallerAlarmOn());
      return ShowHelpAgain();
    case Extended(scan::kF5):
      return ShellToDos();
    case Extended(scan::kF8):
      parts_.shutdown.CloseDoor(DoorClose::kWithGoodbye);
    case Extended(scan::kF9):
      return SwitchLocalDisplay();
    case Extended(scan::kF10):
      if (!parts_.typing.ChatActive) Chat();
      return;
    case Extended(scan::kAltX):
      return ToggleSysopFlag("X");
    case Extended(scan::kAltN):
      return ToggleSysopFlag("N");
    default:
      return;
  }
}

}  // namespace trivarch
