// The caller's limits: time left on the BBS, the keyboard inactivity limit, the carrier,
// and the periodic port refresh.
#include <string>

#include "door/door.h"

namespace trivarch {

int Door::DoorMinuteNow() { return DoorMinuteAt(services_.clock.MonotonicMs()); }

// The minutes are those of the clock on the wall as the door started, counted on
// without its jumps: a fall-back of an hour takes no hour from the caller.
int Door::DoorMinuteAt(std::int64_t monotonicMs) const {
  const std::int64_t sinceStartMinute = monotonicMs - state.DoorStartMinuteMs;
  return state.DoorStartMinute + static_cast<int>(sinceStartMinute / 60'000);
}

int Door::MinutesLeftNow() const { return MinutesLeftAt(services_.clock.MonotonicMs()); }

int Door::MinutesLeftAt(std::int64_t monotonicMs) const {
  const int inDoor = DoorMinuteAt(monotonicMs) - state.DoorStartMinute;
  const int left = caller.MinutesLeftAtEntry - state.TimeAdjust - inDoor;
  return left < 1 ? 0 : left;
}

int Door::MinutesUsedNow() const {
  const int used = DoorMinuteAt(services_.clock.MonotonicMs()) - caller.LogonMinute;
  return used < 0 ? used + 1440 : used;
}

// Milliseconds until the caller's minutes left fall below 2, when the time checks end
// the call; 0 or less once they have.
std::int64_t Door::MsUntilTimeRunsOut(std::int64_t monotonicMs) const {
  const int lastMinuteInDoor = caller.MinutesLeftAtEntry - state.TimeAdjust - 1;
  return state.DoorStartMinuteMs + std::int64_t{lastMinuteInDoor} * 60'000 - monotonicMs;
}

void Door::AccountTime() {
  state.NowMinute = DoorMinuteNow();
  state.MinutesInDoor = state.NowMinute - state.DoorStartMinute;
  caller.MinutesUsed = static_cast<int16>(MinutesUsedNow());
  caller.MinutesLeft = static_cast<int16>(MinutesLeftNow());
}

void Door::CheckTimeLimits(int32& lastKeyTime) {
  CheckTimeLimitsAt(lastKeyTime, services_.clock.MonotonicMs());
}

// `nowMs` is the reading of the monotonic clock to check at.
void Door::CheckTimeLimitsAt(int32& lastKeyTime, std::int64_t nowMs) {
  const int32 now = MonotonicSecondsAt(nowMs);
  if (lastKeyTime < 1) lastKeyTime = now;
  const int32 idle = now - lastKeyTime;
  if (state.KeyboardTimeoutSeconds < 60) state.KeyboardTimeoutSeconds = 300;

  const int timeout = state.KeyboardTimeoutSeconds;
  if (idle > timeout) {
    NewLines(2);
    DoorPrint("Keyboard timeout after " + std::to_string(timeout / 60) + "." +
                  std::to_string(timeout % 60 * 100 / 60) + " minutes . . .",
              {.fg = 12, .beep = true, .newLine = true, .centre = true});
    Wait(3);
    CloseDoor(DoorClose::kWithGoodbye);
  }
  if (MinutesLeftAt(nowMs) < 2) {
    NewLines(1);
    DoorPrint("Sorry, but your time has expired!",
              {.fg = 12, .beep = true, .newLine = true, .centre = true});
    CloseDoor(DoorClose::kWithGoodbye);
  }
  services_.console.GotoRowCol(state.CursorRow, state.CursorCol);

  const bool inWindow = (idle >= 50 && idle <= 55) || (idle >= 110 && idle <= 115);
  if (inWindow && !(caller.IsLocal() && caller.BaudRate == "LOCAL")) PortRefresh();
}

// The DOS kit closed and reopened the port every so often. On Linux closing a tty
// with HUPCL set can drop DTR and hang up a modem caller, so the port stays open and
// only its carrier is tested, as for a line the BBS handed over.
void Door::PortRefresh() {
  if (!line_ || CarrierGone()) CarrierLost();
  caller.SetLocal(false);
}

void Door::ShowFossilMessage() {
  TellHeadlessSysop({"Fossil driver not initialized! (standard input or output is closed)"});
  ClearScreen(0);
  DoorPrint("Fossil driver not initialized!",
            {.fg = 12, .blink = true, .row = 10, .newLine = true, .centre = true});
  Wait(5);
}

void Door::CarrierLost() {
  carrierGone_ = true;
  if (caller.ShowsLocally()) {
    ClearScreen(0);
    Console& con = services_.console;
    con.PutText(10, 20, "Carrier lost ...", Attr(12, 0));
    con.PutText(10, 36, " Loading " + state.BbsProgramName, Attr(11, 0));
    con.GotoRowCol(11, 1);
  }
  CloseDoor(DoorClose::kSilent);
}

}  // namespace trivarch
