// Everything the caller sees goes through here, to the line and to the local screen at
// once, with the caller's cursor tracked and set explicitly before every write.
#include <algorithm>
#include <cctype>

#include "door/door.h"
#include "door/markup.h"
#include "platform/text.h"

namespace trivarch {

namespace {
constexpr char kEsc = 27;
const std::string kReset = std::string(1, kEsc) + "[0m";
constexpr std::uint8_t kLocalTextAttr = 0x0F;  // 15 on 0
}  // namespace

std::pair<std::string, std::string> Door::AnsiColour(int fg, int bg) const {
  auto parts = AnsiColourOf(fg, bg, caller.AllowsColour());
  return {parts.fg, parts.bg};
}

void Door::SendRemote(std::string_view bytes) {
  if (carrierGone_ || !line_ || bytes.empty()) return;
  ++remoteSends_;
  if (holdingOutput_) {
    heldOutput_.append(bytes);
    return;
  }
  SendHeldOutput();
  Transmit(bytes);
}

void Door::SendHeldOutput() {
  if (heldOutput_.empty()) return;
  std::string held;
  held.swap(heldOutput_);
  if (!carrierGone_ && line_) Transmit(held);
  // The next burst reuses the room this one grew.
  if (heldOutput_.empty()) {
    held.clear();
    heldOutput_.swap(held);
  }
}

void Door::Transmit(std::string_view bytes) {
  line_->Send(bytes);
  if (line_->CarrierLost()) {
    if (closing_) {
      carrierGone_ = true;
    } else {
      CarrierLost();
    }
  }
}

void Door::DoorPrint(std::string_view text, const PrintOptions& options) {
  const int fromRow = std::clamp(state.CursorRow, 1, 23);
  if (options.row != 0) state.CursorRow = options.row;
  if (options.col != 0) state.CursorCol = options.col;

  std::string cased(text);
  if (options.letterCase == 1) {
    cased = UpperCase(text);
  } else if (options.letterCase == -1) {
    cased = LowerCase(text);
  }

  const bool interpret = options.markup && !state.MarkupOffOnce;
  const MarkedUpText marked = InterpretMarkup(cased, options.fg, options.bg, options.blink,
                                              interpret, caller.AllowsColour());

  state.CursorRow = std::clamp(state.CursorRow, 1, 23);
  state.CursorCol = std::clamp(state.CursorCol, 1, 80);
  if (options.centre && marked.plain.size() <= 80) {
    const int spare = 80 - static_cast<int>(marked.plain.size());
    state.CursorCol = spare < 2 ? 1 : spare / 2;
  }

  std::string out = PlacedAtCursor(marked);

  // The local screen follows the call even while the sysop has it switched off (F9), so
  // that switching it on again, or the screen a shell or chat puts back, shows what the
  // caller sees.
  Console& con = services_.console;
  con.GotoRowCol(state.CursorRow, state.CursorCol);
  con.Write(out);
  if (!caller.IsLocal()) {
    if (options.beep) out.push_back(7);
    // Without ANSI nothing places the text on its row: a text meant for a row below the
    // caller's cursor starts as many lines down, so screens built by rows do not run
    // together on one line.
    if (!caller.UsesAnsi() && options.row != 0 && state.CursorRow > fromRow) {
      std::string lines;
      for (int row = fromRow; row < state.CursorRow; ++row) lines += "\r\n";
      out.insert(0, lines);
    }
    SendRemote(out);
  }

  state.CursorCol = std::min(80, state.CursorCol + static_cast<int>(marked.plain.size()));
  if (options.newLine) NewLines(1);
  services_.console.SetTextAttr(kLocalTextAttr);
  state.MarkupOffOnce = false;
}

// What the caller's terminal gets for a text: with ANSI the text is placed at the
// cursor explicitly and its colours are reset behind it.
std::string Door::PlacedAtCursor(const MarkedUpText& marked) const {
  if (!caller.UsesAnsi()) return marked.plain;
  std::string out = std::string(1, kEsc) + "[" + std::to_string(state.CursorRow) + ";" +
                    std::to_string(state.CursorCol) + "f";
  out += caller.AllowsColour() ? marked.coloured : marked.plain;
  out += kReset;
  return out;
}

// The bell of a key refused at the end of a line: the same bytes and the same local
// screen as DoorPrint's bell (an empty text at the cursor, beep on), without the work
// of a print; the local screen (followed even while switched off) gets no bell, only
// the cursor put back. Nothing is echoed between two refused keys, so a run of them
// rings with the placement once and then bare bells, at a rate a terminal can sound.
void Door::RingBell() {
  state.CursorRow = std::clamp(state.CursorRow, 1, 23);
  state.CursorCol = std::clamp(state.CursorCol, 1, 80);
  services_.console.GotoRowCol(state.CursorRow, state.CursorCol);
  services_.console.SetTextAttr(kLocalTextAttr);
  if (!caller.IsLocal()) RingRemoteBell();
  state.MarkupOffOnce = false;
}

void Door::RingRemoteBell() {
  // The input loop's pass read the clock: a flood of refused keys costs no more readings.
  const std::int64_t nowMs = passStartMs_;
  if (lastBellMs_ && nowMs - *lastBellMs_ < kBellIntervalMs) return;
  const BellPlace place{state.CursorRow, state.CursorCol, caller.UsesAnsi(), caller.AllowsColour()};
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

int Door::ClearScreen(int bg) {
  state.CursorRow = 1;
  state.CursorCol = 1;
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
  if (!caller.IsLocal()) SendRemote(caller.UsesAnsi() ? clear : std::string("\f"));
  Console& con = services_.console;
  con.GotoRowCol(1, 1);
  // The local copy leaves out the line end DOS wrote after the sequence: it would move
  // (or at row 23 scroll) the sysop's screen away from the caller's.
  if (caller.UsesAnsi()) {
    con.Write(clear);
  } else {
    con.ClearWindow(Attr(15, bg));
  }
  if (caller.ShowsLocally()) StatusLine();
  return bg;
}

void Door::NewLines(int count) {
  if (count <= 0) return;
  for (int i = 0; i < count; ++i) {
    if (!caller.IsLocal()) SendRemote("\r\n");
    services_.console.NewLine();
    ++state.CursorRow;
    if (state.CursorRow > 23) {
      state.CursorRow = 23;
      // The caller's screen has a row more than ours: keep its last row free too.
      if (state.LastInput != "\r" && !caller.IsLocal()) SendRemote("\r\n");
    }
  }
  state.CursorCol = 1;
}

void Door::ClearToEol(int row, int col, int bg) {
  if (row < 1 || row > 23 || col < 1 || col > 80) return;
  auto [fgPart, bgPart] = AnsiColour(15, bg);
  const std::string clearToEol = fgPart + bgPart + std::string(1, kEsc) + "[0K";
  Console& con = services_.console;
  con.GotoRowCol(row, col);
  con.Write(clearToEol);
  if (!caller.IsLocal()) {
    DoorPrint("", {.row = row, .col = col});
    SendRemote(clearToEol);
  }
  DoorPrint("", {.row = state.CursorRow, .col = state.CursorCol});
  services_.console.GotoRowCol(state.CursorRow, state.CursorCol);
}

}  // namespace trivarch
