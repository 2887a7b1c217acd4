// The sysop's side of the call: the keys pressed at the local keyboard while the caller
// is being asked something (time and level, the toggles, the key help, the local
// display, throwing the caller out), the chat with the caller and the shell.
#pragma once

#include <functional>
#include <string>

#include "door/call_state.h"
#include "dropfile/caller_record.h"
#include "platform/console.h"

namespace trivarch {

class CallTime;
class DoorInput;
class DoorOutput;
class DoorShutdown;
class SysopStatusLine;

class SysopConsole {
 public:
  // What the sysop's keys act on and through.
  struct Parts {
    Console& console;
    CallerRecord& caller;
    CallerCursor& cursor;
    TypingState& typing;
    DoorMinutes& minutes;
    const DropFileType& dropFileType;
    CallTime& time;
    SysopStatusLine& status;
    DoorOutput& output;
    DoorInput& input;
    DoorShutdown& shutdown;
  };
  // `runShell` is the sysop's F5 shell on the sysop's own terminal; null: F5 does nothing.
  SysopConsole(Parts parts, std::function<void()> runShell);

  // One key from the local keyboard (a character, or NUL and the scan code).
  void SysopKey(const std::string& key);
  // The local display on or off: the caller record's flag, and whether the sysop's
  // terminal shows the screen (the screen itself follows the call either way).
  void ShowLocalScreen(bool shown);

 private:
  struct Interruption;
  void AdjustTime(int minutesTaken);
  void AdjustLevel(int step);
  void ShowHelpAgain();
  void ToggleSysopFlag(const std::string& flag);
  void Chat();
  void ShellToDos();
  void SwitchLocalDisplay();

  Parts parts_;
  std::function<void()> runShell_;
};

}  // namespace trivarch
