// The sysop's F5: a shell on the sysop's own terminal while the caller waits.
#include "door/call_time.h"
#include "door/door_input.h"
#include "door/door_output.h"
#include "door/interruption.h"
#include "door/status_line.h"

namespace trivarch {

void SysopConsole::ShellToDos() {
  // Without a sysop's terminal of its own there is nowhere safe to run a shell: never
  // on the caller's line.
  if (!runShell_) return;
  const Interruption interrupted(parts_.output, parts_.cursor, parts_.typing);
  parts_.output.NewLines(1);
  parts_.output.DoorPrint("Sysop has exited to DOS ...", {.fg = 12, .newLine = true});
  parts_.output.NewLines(1);
  // The shell starts on a blank terminal; the console keeps the caller's screen meanwhile.
  Console& con = parts_.console;
  con.SetShown(false);
  con.Present();
  if (con.renderer()) con.renderer()->Suspend();
  runShell_();
  if (con.renderer()) con.renderer()->Resume();
  con.SetShown(parts_.caller.ShowsLocally());
  parts_.typing.LastKeyTime = parts_.time.MonotonicSeconds();
  parts_.output.ClearScreen(0);
  parts_.output.NewLines(2);
  parts_.output.DoorPrint("I'm back. Thanks for waiting!",
                          {.fg = 11, .newLine = true, .centre = true});
  interrupted.Resume(parts_.output, parts_.input, parts_.cursor, parts_.typing);
}

}  // namespace trivarch
