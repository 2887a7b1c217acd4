// The sysop's two rows at the bottom of the local screen, the key help in their place,
// and what the sysop's keys do while the caller is being asked something.
#include <cstdio>
#include <string>

#include "door/door.h"

namespace trivarch {

namespace {

constexpr std::uint8_t kBar = Attr(0, 7);

std::string RightAligned(int value, int width) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%*d", width, value);
  return buf;
}

std::string TimesOnText(int n) {
  char buf[24];
  if (n >= 1000) {
    std::snprintf(buf, sizeof buf, "%d,%03d", n / 1000, n % 1000);
  } else if (n >= 10) {
    std::snprintf(buf, sizeof buf, "%d", n);
  } else {
    std::snprintf(buf, sizeof buf, " %d ", n);
  }
  return buf;
}

void Toggle(int16& flag) { flag = flag == -1 ? 0 : -1; }

}  // namespace

void Door::LocalPrint(int row, int col, std::string_view text, std::uint8_t attr) {
  services_.console.PutText(row, col, text, attr);
}

void Door::StatusLine() {
  AccountTime();
  if (caller.LocalDisplay == 0) return;
  Console& con = services_.console;
  state.HelpShown = false;
  con.ClearRows(24, 25, kBar);

  std::string node = std::to_string(caller.NodeNumber);
  if (caller.NodeNumber <= 9) node += ' ';
  LocalPrint(24, 1, node, Attr(14, 4));
  std::string who = "(" + caller.BaudRate;
  if (caller.LocalMode == 0 && caller.ErrorCorrected != 0) who += "E";
  who += ") " + caller.UserName;
  const int whoCol = 1 + static_cast<int>(node.size());
  LocalPrint(24, whoCol, who, kBar);
  const std::string title = identity.DoorTitle + identity.DoorVersion;
  int titleCol = (79 - static_cast<int>(title.size())) / 2;
  const int afterWho = whoCol + static_cast<int>(who.size());
  if (afterWho + 2 > titleCol) titleCol = afterWho + 2;
  LocalPrint(24, titleCol, title, kBar);
  if (caller.MinutesUsed < 1000) {
    LocalPrint(24, 71, RightAligned(caller.MinutesUsed, 3), kBar);
  } else {
    LocalPrint(24, 70, RightAligned(caller.MinutesUsed, 4), kBar);
  }
  if (dropFileType == DropFileType::kPcboardSys || dropFileType == DropFileType::kUsersSys) {
    LocalPrint(24, 74, caller.SysopFlag.empty() ? " " : caller.SysopFlag.substr(0, 1),
               Attr(0, 7, true));
  }
  LocalPrint(24, 75, caller.LogonTime, kBar);

  LocalPrint(25, 1, caller.AnsiInUse != 0 ? "G" : "A", kBar);
  LocalPrint(25, 3, "(" + caller.LastDateOn + ")  ", kBar);
  LocalPrint(25, 15, "Sec(0)=" + std::to_string(caller.SecurityLevel), kBar);
  LocalPrint(25, 27,
             "Times On=" + TimesOnText(caller.TimesOn) + "  Up:Dn=" +
                 std::to_string(caller.Uploads) + ":" + std::to_string(caller.Downloads),
             kBar);
  LocalPrint(25, 60, "HOME=Help", kBar);
  if (caller.MinutesLeft < 1000) {
    LocalPrint(25, 71, RightAligned(caller.MinutesLeft, 3), kBar);
  } else {
    LocalPrint(25, 70, RightAligned(caller.MinutesLeft, 4), kBar);
  }
  LocalPrint(25, 75, services_.clock.Now().HhMm(), kBar);
  con.SetTextAttr(Attr(15, 0));
  con.GotoRowCol(state.CursorRow, state.CursorCol);
  con.SetCursorVisible(true);
}

void Door::SysopHelp() {
  if (state.HelpShown) {
    state.HelpShown = false;
    StatusLine();
    return;
  }
  state.HelpShown = true;
  if (caller.LocalDisplay == 0) return;
  Console& con = services_.console;
  con.ClearRows(24, 25, kBar);
  std::string node = std::to_string(caller.NodeNumber);
  if (caller.NodeNumber <= 9) node += ' ';
  LocalPrint(24, 1, node, Attr(14, 4));
  std::string keys;
  if (dropFileType == DropFileType::kPcboardSys || dropFileType == DropFileType::kUsersSys) {
    keys =
        "ALT-N = NEXT   ALT-X = DOS    \x18 = Time+   \x19 = Time-   \x1a = Level+   "
        "\x1b = Level-";
  } else {
    keys =
        " \x18 = Add Time     \x19 = Subtract Time     \x1a = Add Level     "
        "\x1b = Subtract Level ";
  }
  LocalPrint(24, 1 + static_cast<int>(node.size()), keys, kBar);
  LocalPrint(25, 1,
             "  F3=Print[ ]  F4=Page[ ]  F5=Shell  F7=Alarm[ ]  F8=Dump  F9=Display  F10=Chat",
             kBar);
  LocalPrint(25, 12, caller.PrinterOn != 0 ? "Y" : "N", kBar);
  LocalPrint(25, 24, caller.PageBell != 0 ? "Y" : "N", kBar);
  LocalPrint(25, 47, caller.CallerAlarm != 0 ? "Y" : "N", kBar);
  con.GotoRowCol(state.CursorRow, state.CursorCol);
}

void Door::SysopKey(const std::string& key) {
  const int code = static_cast<unsigned char>(key[0]) +
                   (key.size() > 1 ? 256 * static_cast<unsigned char>(key[1]) : 0);
  const bool pcboard =
      dropFileType == DropFileType::kPcboardSys || dropFileType == DropFileType::kUsersSys;
  auto showHelp = [&] {
    state.HelpShown = false;
    SysopHelp();
  };
  switch (code) {
    case 0x4800:
      state.TimeAdjust = static_cast<int16>(state.TimeAdjust - 5);
      StatusLine();
      break;
    case 0x5000:
      state.TimeAdjust = static_cast<int16>(state.TimeAdjust + 5);
      StatusLine();
      break;
    case 0x4B00:
      --caller.SecurityLevel;
      StatusLine();
      break;
    case 0x4D00:
      ++caller.SecurityLevel;
      StatusLine();
      break;
    case 0x4700:
      SysopHelp();
      break;
    case 0x3D00:
      Toggle(caller.PrinterOn);
      showHelp();
      break;
    case 0x3E00:
      Toggle(caller.PageBell);
      showHelp();
      break;
    case 0x4100:
      Toggle(caller.CallerAlarm);
      showHelp();
      break;
    case 0x3F00:
      ShellToDos();
      break;
    case 0x4200:
      CloseDoor(DoorClose::kWithGoodbye);
    case 0x4300:
      SwitchLocalDisplay();
      break;
    case 0x4400:
      if (!state.ChatActive) Chat();
      break;
    case 0x2D00:
    case 0x3100: {
      const std::string flag = code == 0x2D00 ? "X" : "N";
      if (pcboard) caller.SysopFlag = caller.SysopFlag == flag ? " " : flag;
      if (caller.LocalDisplay != 0) StatusLine();
      break;
    }
    default:
      break;
  }
}

void Door::SwitchLocalDisplay() {
  Console& con = services_.console;
  if (caller.LocalDisplay != 0) {
    caller.LocalDisplay = 0;
    con.ClearRows(1, 25, Attr(7, 0));
    con.SetCursorVisible(false);
  } else {
    caller.LocalDisplay = -1;
    con.ClearRows(24, 25, kBar);
    con.SetWindow(1, 23);
    con.GotoRowCol(1, 1);
    StatusLine();
  }
}

void Door::RestoreScreen(const Console::Screen& screen) {
  ClearScreen(0);
  for (int row = 1; row <= 23; ++row) {
    // Cells of one colour go out as one run; where the colour changes, the run so far
    // is shown and the changed cell by itself, and the next run goes on in its colour.
    std::string run;
    int fg = -1, bg = 0, blink = 0;
    for (int col = 1; col <= 80; ++col) {
      const Cell cell = screen[(row - 1) * Console::kCols + (col - 1)];
      const int cellFg = cell.attr & 15, cellBg = (cell.attr >> 4) & 7,
                cellBlink = cell.attr >= 128;
      if (fg >= 0 && (cellFg != fg || cellBg != bg || cellBlink != blink)) {
        DoorPrint(run, {.fg = fg, .bg = bg, .blink = blink});
        run.clear();
        DoorPrint(std::string(1, static_cast<char>(cell.ch)),
                  {.fg = cellFg, .bg = cellBg, .blink = cellBlink});
      } else {
        run.push_back(static_cast<char>(cell.ch));
      }
      fg = cellFg;
      bg = cellBg;
      blink = cellBlink;
    }
    DoorPrint(run, {.fg = fg, .bg = bg, .blink = blink, .newLine = row < 23 ? 1 : 0});
  }
}

// What the sysop's shell and chat interrupt: the screen, the caller's cursor and the
// input in progress, all put back when the sysop is done.
struct Door::Interruption {
  explicit Interruption(Door& door)
      : row(door.state.CursorRow), col(door.state.CursorCol), lastInput(door.state.LastInput) {
    door.SaveScreen(screen);
  }
  void Resume(Door& door) const {
    door.PressEnter();
    door.RestoreScreen(screen);
    door.state.CursorRow = row;
    door.state.CursorCol = col;
    door.DoorPrint("", {.row = row, .col = col});
    door.state.LastInput = lastInput;
  }
  Console::Screen screen;
  int16 row, col;
  std::string lastInput;
};

void Door::ShellToDos() {
  const Interruption interrupted(*this);
  NewLines(1);
  DoorPrint("Sysop has exited to DOS ...", {.fg = 12, .newLine = 1});
  NewLines(1);
  Console& con = services_.console;
  con.ClearRows(1, 25, Attr(7, 0));
  con.Present();
  if (services_.runShell) {
    if (con.renderer()) con.renderer()->Suspend();
    services_.runShell();
    if (con.renderer()) con.renderer()->Resume();
  }
  con.ClearRows(1, 25, Attr(7, 0));
  state.LastKeyTime = SecondsOfDay();
  ClearScreen(0);
  NewLines(2);
  DoorPrint("I'm back. Thanks for waiting!", {.fg = 11, .newLine = 1, .centre = 1});
  interrupted.Resume(*this);
}

void Door::Chat() {
  const int16 display = caller.LocalDisplay;
  caller.LocalDisplay = -1;
  const Interruption interrupted(*this);

  ClearScreen(0);
  const LocalTime began = services_.clock.Now();
  DoorPrint("Sysop CHAT active at " + began.HhMm(), {.fg = 15, .newLine = 1});
  state.ChatActive = true;
  state.CursorRow = 3;
  state.CursorCol = 1;
  do {
    services_.console.GotoRowCol(state.CursorRow, state.CursorCol);
    GetInput({.echoFg = 10, .autoReturn = 1, .promptFg = 11, .echo = 1});
  } while (state.LastInput != "\x1b");
  state.LastInput.clear();
  NewLines(2);
  const LocalTime ended = services_.clock.Now();
  DoorPrint("Sysop CHAT ended at " + ended.HhMm(), {.fg = 15, .newLine = 1});
  // The chat's minutes are given back; one that runs across midnight counts on.
  int minutes = ended.MinuteOfDay() - began.MinuteOfDay();
  if (minutes < 0) minutes += 1440;
  state.TimeAdjust = static_cast<int16>(state.TimeAdjust - minutes);
  StatusLine();
  state.ChatActive = false;
  caller.LocalDisplay = display;
  if (display == 0) services_.console.ClearRows(1, 25, Attr(7, 0));
  interrupted.Resume(*this);
}

}  // namespace trivarch
