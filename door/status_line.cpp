// The sysop's two rows at the bottom of the local screen and the key help in their place.
#include "door/status_line.h"

#include <cstdio>
#include <string>

namespace trivarch {

namespace {

constexpr std::uint8_t kBar = Attr(0, 7);

// The width is a minimum: a longer number is not cut but runs further right, which is why Paint
// changes column and width at 1000.
std::string RightAligned(int value, int width) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%*d", width, value);
  return buf;
}

// From 1000 on the last three digits keep their zeros: 1005 gives "1,005". A single digit gets a
// blank on both sides: 5 gives " 5 ".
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

SysopStatusLine::SysopStatusLine(Console& console, CallTime& time, const CallerRecord& caller,
                                 const DoorIdentity& identity, const DropFileType& dropFileType,
                                 const CallerCursor& cursor, StatusRows& rows)
    : console_(console),
      time_(time),
      caller_(caller),
      identity_(identity),
      dropFileType_(dropFileType),
      cursor_(cursor),
      rows_(rows) {}

void SysopStatusLine::Print(int row, int col, std::string_view text, std::uint8_t attr) {
  console_.PutText(row, col, text, attr);
}

bool SysopStatusLine::PcboardKind() const {
  return dropFileType_ == DropFileType::kPcboardSys || dropFileType_ == DropFileType::kUsersSys;
}

void SysopStatusLine::Paint() {
  // Comes before the test below, so the time is accounted even when nothing is drawn.
  time_.AccountTime();
  if (!caller_.ShowsLocally()) return;
  Console& con = console_;
  rows_.HelpShown = false;
  con.ClearRows(24, 25, kBar);

  std::string node = std::to_string(caller_.NodeNumber);
  // Keeps the node field at least two cells wide, so the text behind it starts in column 3 for
  // node 5 as for node 12.
  if (caller_.NodeNumber <= 9) node += ' ';
  Print(24, 1, node, Attr(14, 4));
  std::string who = "(" + caller_.BaudRate;
  if (!caller_.IsLocal() && caller_.IsErrorCorrected()) who += "E";
  who += ") " + caller_.UserName;
  const int whoCol = 1 + static_cast<int>(node.size());
  Print(24, whoCol, who, kBar);
  const std::string title = identity_.DoorTitle + identity_.DoorVersion;
  int titleCol = (79 - static_cast<int>(title.size())) / 2;
  const int afterWho = whoCol + static_cast<int>(who.size());
  // A long name pushes the title right, with two blank cells between them: a title of 19
  // characters belongs in column 30, but when the name's text ends in column 34 it starts in 37.
  if (afterWho + 2 > titleCol) titleCol = afterWho + 2;
  Print(24, titleCol, title, kBar);
  // Both forms end in column 73. They are printed after the name and title, so they stay readable
  // when those run this far.
  if (caller_.MinutesUsed < 1000) {
    Print(24, 71, RightAligned(caller_.MinutesUsed, 3), kBar);
  } else {
    Print(24, 70, RightAligned(caller_.MinutesUsed, 4), kBar);
  }
  if (PcboardKind()) {
    // An empty flag still prints a blank, which covers whatever a long title left in this cell.
    Print(24, 74, caller_.SysopFlag.empty() ? " " : caller_.SysopFlag.substr(0, 1),
          Attr(0, 7, true));
  }
  Print(24, 75, caller_.LogonTime, kBar);

  Print(25, 1, caller_.UsesAnsi() ? "G" : "A", kBar);
  Print(25, 3, "(" + caller_.LastDateOn + ")  ", kBar);
  Print(25, 15, "Sec(0)=" + std::to_string(caller_.SecurityLevel), kBar);
  Print(25, 27,
        "Times On=" + TimesOnText(caller_.TimesOn) + "  Up:Dn=" + std::to_string(caller_.Uploads) +
            ":" + std::to_string(caller_.Downloads),
        kBar);
  Print(25, 60, "HOME=Help", kBar);
  if (caller_.MinutesLeft < 1000) {
    Print(25, 71, RightAligned(caller_.MinutesLeft, 3), kBar);
  } else {
    Print(25, 70, RightAligned(caller_.MinutesLeft, 4), kBar);
  }
  Print(25, 75, time_.clock().Now().HhMm(), kBar);
  con.SetTextAttr(Attr(15, 0));
  // ClearScreen ends with this painting, and ShowFile then writes at the console's cursor without
  // placing it, so the cursor has to be back at the caller's position.
  con.GotoRowCol(cursor_.CursorRow, cursor_.CursorCol);
  con.SetCursorVisible(true);
}

void SysopStatusLine::ToggleHelp() {
  if (rows_.HelpShown) {
    // Cleared here as well as in Paint, which returns before its own reset when the local screen
    // is not shown.
    rows_.HelpShown = false;
    Paint();
    return;
  }
  ShowHelp();
}

void SysopStatusLine::ShowHelp() {
  // Set before the test, so the next ToggleHelp switches back even if no help was drawn.
  rows_.HelpShown = true;
  if (!caller_.ShowsLocally()) return;
  Console& con = console_;
  con.ClearRows(24, 25, kBar);
  std::string node = std::to_string(caller_.NodeNumber);
  if (caller_.NodeNumber <= 9) node += ' ';
  Print(24, 1, node, Attr(14, 4));
  std::string keys;
  if (PcboardKind()) {
    keys =
        "ALT-N = NEXT   ALT-X = DOS    \x18 = Time+   \x19 = Time-   \x1a = Level+   "
        "\x1b = Level-";
  } else {
    // In CP437 the codes 0x18 to 0x1B are the arrows up, down, right and left.
    keys =
        " \x18 = Add Time     \x19 = Subtract Time     \x1a = Add Level     "
        "\x1b = Subtract Level ";
  }
  Print(24, 1 + static_cast<int>(node.size()), keys, kBar);
  Print(25, 1, "  F3=Print[ ]  F4=Page[ ]  F5=Shell  F7=Alarm[ ]  F8=Dump  F9=Display  F10=Chat",
        kBar);
  // Columns 12, 24 and 47 are the blanks between the brackets of the text above; a change to its
  // wording must move them too.
  Print(25, 12, caller_.IsPrinterOn() ? "Y" : "N", kBar);
  Print(25, 24, caller_.IsPageBellOn() ? "Y" : "N", kBar);
  Print(25, 47, caller_.IsCallerAlarmOn() ? "Y" : "N", kBar);
  con.GotoRowCol(cursor_.CursorRow, cursor_.CursorCol);
}

}  // namespace trivarch
