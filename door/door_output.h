// Everything the caller sees: texts with their colour mark-up placed at the caller's
// cursor, the screen cleared, boxes, a screen put back; each goes to the caller's line
// and to the local screen at once, with the caller's cursor tracked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "door/call_connection.h"
#include "door/call_state.h"
#include "dropfile/caller_record.h"
#include "platform/console.h"

namespace trivarch {

class DoorShutdown;
class SysopStatusLine;
struct MarkedUpText;

// DoorPrint's arguments after the text; every field 0 / off unless given. letterCase:
// 1 upper, -1 lower, 0 as given.
struct PrintOptions {
  int fg = 0, bg = 0;
  bool blink = false, beep = false;
  int row = 0, col = 0;
  bool newLine = false, centre = false;
  int letterCase = 0;
  bool markup = false;
};

// DrawBox's arguments.
struct BoxOptions {
  int top = 0, left = 0, bottom = 0, right = 0, style = 0, frameFg = 0, frameBg = 0, fillFg = 0,
      fillBg = 0, fillChar = 0, shadowBg = -1;
  std::string title{};
  int titleFg = 0, titleBg = 0;
};

class DoorOutput {
 public:
  // `status` is repainted on a cleared screen; `shutdown` ends the call when the
  // carrier is found lost on a send.
  DoorOutput(Console& console, const CallerRecord& caller, CallerCursor& cursor,
             const TypingState& typing, CallConnection& connection, SysopStatusLine& status,
             DoorShutdown& shutdown);

  Console& console() { return console_; }

  std::pair<std::string, std::string> AnsiColour(int fg, int bg) const;
  void DoorPrint(std::string_view text, const PrintOptions& options = {});
  // Clears both screens in background `bg` brought into 0..7; returns that background.
  int ClearScreen(int bg = 0);
  void NewLines(int count);
  void ClearToEol(int row, int col, int bg);
  void DrawBox(const BoxOptions& box);
  void SaveScreen(Console::Screen& screen) const { screen = console_.Save(); }
  // Shows a saved screen again, to the caller as well (after the sysop's chat or shell).
  void RestoreScreen(const Console::Screen& screen);

  // Bytes to the caller (not the local screen); a lost carrier ends the call.
  void SendRemote(std::string_view bytes);
  // The bell for a key refused at the end of a line (what DoorPrint's beep sends).
  void RingBell();

  // While the input loop takes keys that are already waiting, their echoes (and bells)
  // are held and sent together, in order, before anything else is sent and before the
  // loop waits: a burst of typing costs one write, not one per key.
  void HoldOutput(bool holding) { holdingOutput_ = holding; }
  std::size_t heldBytes() const { return heldOutput_.size(); }
  // Sends what was held back.
  void SendHeldOutput();
  // The monotonic clock as the input loop's pass began: the bell's rate is kept by it.
  void SetPassStart(std::int64_t monotonicMs) { passStartMs_ = monotonicMs; }

 private:
  void Transmit(std::string_view bytes);
  void RingRemoteBell();
  std::string PlacedAtCursor(const MarkedUpText& marked) const;

  Console& console_;
  const CallerRecord& caller_;
  CallerCursor& cursor_;
  const TypingState& typing_;  // the line just ended keeps the bottom row from scrolling
  CallConnection& connection_;
  SysopStatusLine& status_;
  DoorShutdown& shutdown_;
  bool holdingOutput_ = false;
  std::string heldOutput_;
  // The bell's bytes depend on where the cursor is and what the caller's terminal takes.
  struct BellPlace {
    int row = 0, col = 0;
    bool ansi = false, colour = false;
    bool operator==(const BellPlace&) const = default;
  };
  BellPlace bellPlace_;
  std::string bellBytes_;
  // A run of refused keys rings as one burst: the bell's placement once, then only the
  // bell for as long as nothing else has gone to the caller, and at most one bell per
  // kBellIntervalMs, so a flood of keys is not answered with a flood of bells.
  static constexpr std::int64_t kBellIntervalMs = 100;
  std::uint64_t remoteSends_ = 0;           // sends to the caller so far
  std::uint64_t sendsAtLastBell_ = 0;       // remoteSends_ just after the last bell
  std::optional<std::int64_t> lastBellMs_;  // the monotonic clock at the last bell
  std::int64_t passStartMs_ = 0;            // the monotonic clock as the input loop's pass began
};

}  // namespace trivarch
