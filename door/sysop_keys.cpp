// What the sysop's keys do while the caller is being asked something: more or less time
// and security level, the toggles, the key help, the shell, chat, the local display and
// throwing the caller out.
#include <string>

#include "door/door.h"

namespace trivarch {

namespace {

// An extended key's code as the key handling compares it: the scan code in the high byte.
constexpr int Extended(int scanCode) { return scanCode * 256; }

void AdjustTime(Door& door, int minutesTaken) {
  door.state.TimeAdjust += minutesTaken;
  door.StatusLine();
}

void AdjustLevel(Door& door, int step) {
  door.caller.SecurityLevel += step;
  door.StatusLine();
}

// After the printer, page-bell or caller-alarm key: the help rows show the toggles.
void ShowHelpAgain(Door& door) {
  door.state.HelpShown = false;
  door.SysopHelp();
}

// ALT-X and ALT-N set the PCBoard kinds' sysop flag, or clear it when it is already set.
void ToggleSysopFlag(Door& door, const std::string& flag) {
  const bool pcboard = door.dropFileType == DropFileType::kPcboardSys ||
                       door.dropFileType == DropFileType::kUsersSys;
  CallerRecord& caller = door.caller;
  if (pcboard) caller.SysopFlag = caller.SysopFlag == flag ? " " : flag;
  if (caller.ShowsLocally()) door.StatusLine();
}

}  // namespace

void Door::SysopKey(const std::string& key) {
  const int code = static_cast<unsigned char>(key[0]) +
                   (key.size() > 1 ? 256 * static_cast<unsigned char>(key[1]) : 0);
  switch (code) {
    case Extended(scan::kUp):
      return AdjustTime(*this, -5);
    case Extended(scan::kDown):
      return AdjustTime(*this, 5);
    case Extended(scan::kLeft):
      return AdjustLevel(*this, -1);
    case Extended(scan::kRight):
      return AdjustLevel(*this, 1);
    case Extended(scan::kHome):
      return SysopHelp();
    case Extended(scan::kF3):
      caller.SetPrinterOn(!caller.IsPrinterOn());
      return ShowHelpAgain(*this);
    case Extended(scan::kF4):
      caller.SetPageBellOn(!caller.IsPageBellOn());
      return ShowHelpAgain(*this);
    case Extended(scan::kF7):
      caller.SetCallerAlarmOn(!caller.IsCallerAlarmOn());
      return ShowHelpAgain(*this);
    case Extended(scan::kF5):
      return ShellToDos();
    case Extended(scan::kF8):
      CloseDoor(DoorClose::kWithGoodbye);
    case Extended(scan::kF9):
      return SwitchLocalDisplay();
    case Extended(scan::kF10):
      if (!state.ChatActive) Chat();
      return;
    case Extended(scan::kAltX):
      return ToggleSysopFlag(*this, "X");
    case Extended(scan::kAltN):
      return ToggleSysopFlag(*this, "N");
    default:
      return;
  }
}

}  // namespace trivarch
