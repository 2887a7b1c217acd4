// The sysop's F5: a shell on the sysop's own terminal while the caller waits.
#include "door/door.h"
#include "door/interruption.h"

namespace trivarch {

void Door::ShellToDos() {
  // Without a sysop's terminal of its own there is nowhere safe to run a shell: never
  // on the caller's line.
  if (!services_.runShell) return;
  const Interruption interrupted(*this);
  NewLines(1);
  DoorPrint("Sysop has exited to DOS ...", {.fg = 12, .newLine = true});
  NewLines(1);
  // The shell starts on a blank terminal; the console keeps the caller's screen meanwhile.
  Console& con = services_.console;
  con.SetShown(false);
  con.Present();
  if (con.renderer()) con.renderer()->Suspend();
  services_.runShell();
  if (con.renderer()) con.renderer()->Resume();
  con.SetShown(caller.ShowsLocally());
  state.LastKeyTime = MonotonicSeconds();
  ClearScreen(0);
  NewLines(2);
  DoorPrint("I'm back. Thanks for waiting!", {.fg = 11, .newLine = true, .centre = true});
  interrupted.Resume(*this);
}

}  // namespace trivarch
