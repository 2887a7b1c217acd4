// The sysop's F10: a chat with the caller, both typing on the one screen. The chat's
// minutes are given back to the caller.
#include <string>

#include "door/door.h"
#include "door/interruption.h"

namespace trivarch {

void Door::Chat() {
  const bool display = caller.ShowsLocally();
  ShowLocalScreen(true);
  const Interruption interrupted(*this);

  ClearScreen(0);
  const LocalTime began = services_.clock.Now();
  const int beganMinute = DoorMinuteNow();
  DoorPrint("Sysop CHAT active at " + began.HhMm(), {.fg = 15, .newLine = true});
  state.ChatActive = true;
  state.CursorRow = 3;
  state.CursorCol = 1;
  // What either side types goes on the screen line by line until the sysop presses Esc.
  std::string typed;
  do {
    services_.console.GotoRowCol(state.CursorRow, state.CursorCol);
    typed = GetInput({.echoFg = 10, .autoReturn = true, .promptFg = 11, .echo = true});
  } while (typed != "\x1b");
  state.LastInput.clear();
  NewLines(2);
  const LocalTime ended = services_.clock.Now();
  DoorPrint("Sysop CHAT ended at " + ended.HhMm(), {.fg = 15, .newLine = true});
  // The chat's minutes are given back, counted as the door counts its own minutes (on
  // across midnight, and untouched by a change of the time of day).
  state.TimeAdjust -= DoorMinuteNow() - beganMinute;
  StatusLine();
  state.ChatActive = false;
  ShowLocalScreen(display);
  interrupted.Resume(*this);
}

}  // namespace trivarch
