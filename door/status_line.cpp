// The sysop's two rows at the bottom of the local screen, the key help in their place,
// and the sysop's switch of the local display off and on.
#include <cstdio>
#include <string>

#include "door/door.h"

namespace trivarch {

namespace {

// Rows 24 and 25 belong to the sysop; the caller's tracked cursor stays within rows 1 to 23.
// StatusLine fills them from the caller record, SysopHelp puts the key list there instead, and
// state.HelpShown tells which was asked for last. Both paint through LocalPrint, which writes to
// the console and not to the line, then put the cursor back at the caller's position.
constexpr std::uint8_t kBar = Attr(0, 7);

std::string RightAligned(int value, int width) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%*d", width, value);
  return buf;
}

// 5 gives " 5 ", 42 gives "42" and 1005 gives "1,005"; %03d keeps the zeros after the comma.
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

}  // namespace

void Door::LocalPrint(int row, int col, std::string_view text, std::uint8_t attr) {
  services_.console.PutText(row, col, text, attr);
}

void Door::StatusLine() {
  // Comes before the display test, so it runs even while the local screen is switched off.
  AccountTime();
  if (!caller.ShowsLocally()) return;
  Console& con = services_.console;
  state.HelpShown = false;
  con.ClearRows(24, 25, kBar);

  std::string node = std::to_string(caller.NodeNumber);
  // The blank makes a one-digit node as wide as a two-digit one, so the text behind it starts in
  // column 3 for both.
  if (caller.NodeNumber <= 9) node += ' ';
  LocalPrint(24, 1, node, Attr(14, 4));
  std::string who = "(" + caller.BaudRate;
  if (!caller.IsLocal() && caller.IsErrorCorrected()) who += "E";
  who += ") " + caller.UserName;
  const int whoCol = 1 + static_cast<int>(node.size());
  LocalPrint(24, whoCol, who, kBar);
  const std::string title = identity.DoorTitle + identity.DoorVersion;
  // Centred unless the caller's name reaches too far: a title of 19 characters goes to column 30,
  // but if the name leaves column 35 as the first free one, the title moves to 37, two blanks
  // behind it.
  int titleCol = (79 - static_cast<int>(title.size())) / 2;
  const int afterWho = whoCol + static_cast<int>(who.size());
  if (afterWho + 2 > titleCol) titleCol = afterWho + 2;
  LocalPrint(24, titleCol, title, kBar);
  // Three digits from column 71 or four from 70 both end in column 73, clear of the flag in 74 and
  // the logon time in 75.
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

  LocalPrint(25, 1, caller.UsesAnsi() ? "G" : "A", kBar);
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
    // Cleared here because StatusLine returns before clearing it when the display is off. The
    // toggle keys clear it before calling, so the help is repainted with the new Y or N instead of
    // closing.
    state.HelpShown = false;
    StatusLine();
    return;
  }
  state.HelpShown = true;
  if (!caller.ShowsLocally()) return;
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
  // Columns 12, 24 and 47 are the blanks between the brackets of the row just painted; changing
  // that text means moving these.
  LocalPrint(25, 12, caller.IsPrinterOn() ? "Y" : "N", kBar);
  LocalPrint(25, 24, caller.IsPageBellOn() ? "Y" : "N", kBar);
  LocalPrint(25, 47, caller.IsCallerAlarmOn() ? "Y" : "N", kBar);
  con.GotoRowCol(state.CursorRow, state.CursorCol);
}

void Door::ShowLocalScreen(bool shown) {
  caller.SetLocalDisplay(shown);
  services_.console.SetShown(shown);
}

// Off, the sysop's terminal goes blank; on again, it shows the caller's screen as it is
// now (the console went on following the call) under a fresh status line.
void Door::SwitchLocalDisplay() {
  if (caller.ShowsLocally()) {
    ShowLocalScreen(false);
  } else {
    // Must come before StatusLine, which paints nothing until the display counts as shown.
    ShowLocalScreen(true);
    StatusLine();
  }
}

}  // namespace trivarch
