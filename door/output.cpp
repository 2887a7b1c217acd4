// Everything the caller sees goes through here, to the line and to the local screen at
// once, with the caller's cursor tracked and set explicitly before every write.
#include <algorithm>
#include <cctype>

#include "door/door_output.h"
#include "door/door_shutdown.h"
#include "door/markup.h"
#include "door/status_line.h"
#include "platform/text.h"

namespace trivarch {

namespace {
constexpr char kEsc = 27;
const std::string kReset = std::string(1, kEsc) + "[0m";
constexpr std::uint8_t kLocalTextAttr = 0x0F;  // 15 on 0
}  // namespace

DoorOutput::DoorOutput(Console& console, const CallerRecord& caller, CallerCursor& cursor,
                       const TypingState& typing, CallConnection& connection,
                       SysopStatusLine& status, DoorShutdown& shutdown)
    : console_(console),
      caller_(caller),
      cursor_(cursor),
      typing_(typing),
      connection_(connection),
      status_(status),
      shutdown_(shutdown) {}

std::pair<std::string, std::string> DoorOutput::AnsiColour(int fg, int bg) const {
  auto parts = AnsiColourOf(fg, bg, caller_.AllowsColour());
  return {parts.fg, parts.bg};
}

void DoorOutput::SendRemote(std::string_view bytes) {
  if (connection_.ending() || !connection_.line() || bytes.empty()) return;
  ++remoteSends_;
  if (holdingOutput_) {
    heldOutput_.append(bytes);
    return;
  }
  SendHeldOutput();
  Transmit(bytes);
}

void DoorOutput::SendHeldOutput() {
  if (heldOutput_.empty()) return;
  std::string held;
  held.swap(heldOutput_);
  if (!connection_.ending() && connection_.line()) Transmit(held);
  // The next burst reuses the room this one grew.
  if (heldOutput_.empty()) {
    held.clear();
    heldOutput_.swap(held);
  }
}

void DoorOutput::Transmit(std::string_view bytes) {
  Line& line = *connection_.line();
  line.Send(bytes);
  if (line.CarrierLost()) {
    if (connection_.closing()) {
      connection_.MarkEnding();
    } else {
      shutdown_.CarrierLost();
    }
  }
}

void DoorOutput::DoorPrint(std::string_view text, const PrintOptions& options) {
  const int fromRow = std::clamp(cursor_.CursorRow, 1, 23);
  if (options.row != 0) cursor_.CursorRow = options.row;
  if (options.col != 0) cursor_.CursorCol = options.col;

  std::string cased(text);
  if (options.letterCase == 1) {
    cased = UpperCase(text);
  } else if (options.letterCase == -1) {
    cased = LowerCase(text);
  }

  const bool interpret = options.markup && !cursor_.MarkupOffOnce;
  const MarkedUpText marked = InterpretMarkup(cased, options.fg, options.bg, options.blink,
                                              interpret, caller_.AllowsColour());

  cursor_.CursorRow = std::clamp(cursor_.CursorRow, 1, 23);
  cursor_.CursorCol = std::clamp(cursor_.CursorCol, 1, 80);
  if (options.centre && marked.plain.size() <= 80) {
    const int spare = 80 - static_cast<int>(marked.plain.size());
    cursor_.CursorCol = spare < 2 ? 1 : spare / 2;
  }

  std::string out = PlacedAtCursor(marked);

  // The local screen follows the call even while the sysop has it switched off (F9), so
  // that switching it on again, or the screen a shell or chat puts back, shows what the
  // caller sees.
  Console& con = console_;
  con.GotoRowCol(cursor_.CursorRow, cursor_.CursorCol);
  con.Write(out);
  if (!caller_.IsLocal()) {
    if (options.beep) out.push_back(7);
    // Without ANSI nothing places the text on its row: a text meant for a row below the
    // caller's cursor starts as many lines down, so screens built by rows do not run
    // together on one line.
    if (!caller_.UsesAnsi() && options.row != 0 && cursor_.CursorRow > fromRow) {
      std::string lines;
      for (int row = fromRow; row < cursor_.CursorRow; ++row) lines += "\r\n";
      out.insert(0, lines);
    }
    SendRemote(out);
  }

  cursor_.CursorCol = std::min(80, cursor_.CursorCol + static_cast<int>(marked.plain.size()));
  if (options.newLine) NewLines(1);
  console_.SetTextAttr(kLocalTextAttr);
  cursor_.MarkupOffOnce = false;
}

// What the caller's terminal gets for a text: with ANSI the text is placed at the
// cursor explicitly and its colours are reset behind it.
std::string DoorOutput::PlacedAtCursor(const MarkedUpText& marked) const {
  if (!caller_.UsesAnsi()) return marked.plain;
  std::string out = std::string(1, kEsc) + "[" + std::to_string(cursor_.CursorRow) + ";" +
                    std::to_string(cursor_.CursorCol) + "f";
  out += caller_.AllowsColour() ? marked.coloured : marked.plain;
  out += kReset;
  return out;
}

// The bell of a key refused at the end of a line: the same bytes and the same local
// screen as DoorPrint's bell (an empty text at the cursor, beep on), without the work
// of a print; the local screen (followed even while switched off) gets no bell, only
// the cursor put back. Nothing is echoed between two refused keys, so a run of them
// rings with the placement once and then bare bells, at a rate a terminal can sound.
void DoorOutput::RingBell() {
  cursor_.CursorRow = std::clamp(cursor_.CursorRow, 1, 23);
  cursor_.CursorCol = std::clamp(cursor_.CursorCol, 1, 80);
  cursor_.MarkupOffOnce = false;
  console_.GotoRowCol(cursor_.CursorRow, cursor_.CursorCol);
  console_.SetTextAttr(kLocalTextAttr);
  if (!caller_.IsLocal()) RingRemoteBell();
}

void DoorOutput::RingRemoteBell() {
  // The input loop's pass read the clock: a flood of refused keys costs no more readings.
  const std::int64_t nowMs = passStartMs_;
  if (lastBellMs_ && nowMs - *lastBellMs_ < kBellIntervalMs) return;
  const BellPlace place{cursor_.CursorRow, cursor_.CursorCol, caller_.UsesAnsi(),
                        caller_.AllowsColour()};
  const bool inRun = place == bellPlace_ && lastBellMs_ && remoteSends_ == sendsAtLastBell_;
  if (inRun) {
    SendRemote("\a");
  } else {
    if (place != bellPlace_ || bellBytes_.empty()) {
      bellBytes_ = PlacedAtCursor(InterpretMarkup("", 0, 0, false, false, place.colour));
      bellBytes_.push_back(7);
      bellPlace_ = place;
    }
    SendRemote(bellBytes_);
  }
  sendsAtLastBell_ = remoteSends_;
  lastBellMs_ = nowMs;
}

int DoorOutput::ClearScreen(int bg) {
  cursor_.CursorRow = 1;
  cursor_.CursorCol = 1;
  if (bg >= 8 && bg <= 15) {
    bg -= 8;
  } else if (bg >= 16 && bg <= 23) {
    bg -= 16;
  } else if (bg >= 24 && bg <= 31) {
    bg -= 24;
  } else if (bg >= 32 || bg < 0) {
    bg = 0;
  }
  auto [fgPart, bgPart] = AnsiColour(15, bg);
  // ESC[H after ESC[2J: BBS terminals home the cursor on a clear, xterm-type terminals
  // (a stock telnet client, tmux) leave it where it was.
  const std::string clear = fgPart + bgPart + std::string(1, kEsc) + "[2J" + kEsc + "[H";
  if (!caller_.IsLocal()) SendRemote(caller_.UsesAnsi() ? clear : std::string("\f"));
  Console& con = console_;
  con.GotoRowCol(1, 1);
  // The local copy leaves out the line end DOS wrote after the sequence: it would move
  // (or at row 23 scroll) the sysop's screen away from the caller's.
  if (caller_.UsesAnsi()) {
    con.Write(clear);
  } else {
    con.ClearWindow(Attr(15, bg));
  }
  if (caller_.ShowsLocally()) status_.Paint();
  return bg;
}

void DoorOutput::NewLines(int count) {
  if (count <= 0) return;
  for (int i = 0; i < count; ++i) {
    if (!caller_.IsLocal()) SendRemote("\r\n");
    console_.NewLine();
    ++cursor_.CursorRow;
    if (cursor_.CursorRow > 23) {
      cursor_.CursorRow = 23;
      // The caller's screen has a row more than ours: keep its last row free too.
      if (typing_.LastInput != "\r" && !caller_.IsLocal()) SendRemote("\r\n");
    }
  }
  cursor_.CursorCol = 1;
}

void DoorOutput::ClearToEol(int row, int col, int bg) {
  if (row < 1 || row > 23 || col < 1 || col > 80) return;
  auto [fgPart, bgPart] = AnsiColour(15, bg);
  const std::string clearToEol = fgPart + bgPart + std::string(1, kEsc) + "[0K";
  Console& con = console_;
  con.GotoRowCol(row, col);
  con.Write(clearToEol);
  if (!caller_.IsLocal()) {
    DoorPrint("", {.row = row, .col = col});
    SendRemote(clearToEol);
  }
  DoorPrint("", {.row = cursor_.CursorRow, .col = cursor_.CursorCol});
  console_.GotoRowCol(cursor_.CursorRow, cursor_.CursorCol);
}

}  // namespace trivarch
