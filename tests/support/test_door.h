// A Door over fakes for unit tests: a manual clock, an in-memory console, a scripted
// keyboard and (for a remote call) a scripted line. Nothing waits on the real clock.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "door/door.h"
#include "platform/board_directory.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/line.h"

namespace trivarch::testing {

inline LocalTime TestTime(int hour = 10, int minute = 0, int second = 0) {
  return {.year = 2026, .month = 12, .day = 22, .hour = hour, .minute = minute, .second = second};
}

// True when some row of the local screen (the status line's too) holds `text`.
inline bool ScreenShows(const Console& console, const std::string& text) {
  for (int row = 1; row <= 25; ++row) {
    if (console.RowText(row).find(text) != std::string::npos) return true;
  }
  return false;
}

struct TestDoor {
  enum class Call { kLocal, kRemote };

  // `startDirectory`: where the board started the door; by default the working
  // directory, for a test that opens no file.
  explicit TestDoor(Call call = Call::kRemote, std::vector<std::string> args = {"trivarch.cfg"},
                    LocalTime start = TestTime(), BoardDirectory startDirectory = {})
      : clock(start),
        door({.clock = clock,
              .console = console,
              .keyboard = keyboard,
              .startDirectory = std::move(startDirectory)},
             {"Trivarch ", "TRVA", "8.20 "}, std::move(args)) {
    CallerRecord& c = door.caller;
    c.UserName = "JOHN SMITH";
    c.FirstName = "JOHN";
    c.BaudRate = call == Call::kLocal ? "LOCAL" : "38400";
    c.LocalMode = call == Call::kLocal ? 1 : 0;
    c.LocalDisplay = -1;
    c.AnsiInUse = -1;
    c.ColourAllowed = -1;
    c.MinutesLeftAtEntry = 60;
    c.MinutesLeft = 60;
    c.NodeNumber = 1;
    door.state.DoorStartMinute = static_cast<int16>(start.MinuteOfDay());
    door.state.DoorStartMinuteMs = clock.MonotonicMs() - start.second * 1000;
    door.state.BbsProgramName = "Test BBS";
    if (call == Call::kRemote) {
      line = &fakeLine;
      door.AttachLine(fakeLine);
    }
  }
  // A door the board started in `startDirectory` (a test's own directory).
  explicit TestDoor(BoardDirectory startDirectory, Call call = Call::kRemote,
                    std::vector<std::string> args = {"trivarch.cfg"})
      : TestDoor(call, std::move(args), TestTime(), std::move(startDirectory)) {}

  // The sysop types `keys` at the local keyboard, one key a character.
  void TypeLocally(std::string_view keys) {
    for (const char c : keys) keyboard.Press(std::string(1, c));
  }

  // Runs `body` as main would; returns the exit code, or -1 when the call goes on.
  int ExpectExit(const std::function<void()>& body) { return door.shutdown().RunToExit(body); }

  ManualClock clock;
  Console console;
  FakeKeyboard keyboard;
  FakeLine fakeLine;
  FakeLine* line = nullptr;  // the caller's line in a remote call
  Door door;
};

}  // namespace trivarch::testing
