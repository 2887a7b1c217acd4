// The sysop's F10: a chat with the caller, both typing on the one screen. The chat's
// minutes are given back to the caller.
#include <string>

#include "door/call_time.h"
#include "door/door_input.h"
#include "door/door_output.h"
#include "door/interruption.h"
#include "door/status_line.h"

namespace trivarch {

void SysopConsole::Chat() {
  const bool display = parts_.caller.ShowsLocally();
  ShowLocalScreen(true);
  const Interruption interrupted(parts_.output, parts_.cursor, parts_.typing);

  parts_.output.ClearScreen(0);
  const LocalTime began = parts_.time.clock().Now();
  const int beganMinute = parts_.time.DoorMinuteNow();
  parts_.output.DoorPrint("Sysop CHAT active at " + began.HhMm(), {.fg = 15, .newLine = true});
  parts_.typing.ChatActive = true;
  parts_.cursor.CursorRow = 3;
  parts_.cursor.CursorCol = 1;
  // What either side types goes on the screen line by line until the sysop presses Esc.
  std::string typed;
  do {
    parts_.console.GotoRowCol(parts_.cursor.CursorRow, parts_.cursor.CursorCol);
    typed = parts_.input.GetInput({.echoFg = 10, .autoReturn = true, .promptFg = 11, .echo = true});
  } while (typed != "\x1b");
  parts_.typing.LastInput.clear();
  parts_.output.NewLines(2);
  const LocalTime ended = parts_.time.clock().Now();
  parts_.output.DoorPrint("Sysop CHAT ended at " + ended.HhMm(), {.fg = 15, .newLine = true});
  // The chat's minutes are given back, counted as the door counts its own minutes (on
  // across midnight, and untouched by a change of the time of day).
  parts_.minutes.TimeAdjust -= parts_.time.DoorMinuteNow() - beganMinute;
  parts_.status.Paint();
  parts_.typing.ChatActive = false;
  ShowLocalScreen(display);
  interrupted.Resume(parts_.output, parts_.input, parts_.cursor, parts_.typing);
}

}  // namespace trivarch
