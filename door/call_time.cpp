// The caller's limits: time left on the BBS, the keyboard inactivity limit, the carrier,
// and the periodic port refresh; the door's waits.
#include "door/call_time.h"

#include <string>
#include <vector>

#include "door/door_output.h"
#include "door/door_shutdown.h"

namespace trivarch {

CallTime::CallTime(Clock& clock, Keyboard& keyboard, CallConnection& connection,
                   CallerRecord& caller, DoorMinutes& minutes, TypingState& typing,
                   const CallerCursor& cursor, DoorOutput& output, DoorShutdown& shutdown)
    : clock_(clock),
      keyboard_(keyboard),
      connection_(connection),
      caller_(caller),
      minutes_(minutes),
      typing_(typing),
      cursor_(cursor),
      output_(output),
      shutdown_(shutdown),
      monotonicOriginMs_(clock.MonotonicMs()) {}

void CallTime::Start(const LocalTime& now) {
  minutes_.TimeAdjust = 0;
  minutes_.DoorStartMinute = now.MinuteOfDay();
  minutes_.DoorStartMinuteMs = clock_.MonotonicMs() - std::int64_t{now.second} * 1000;
  typing_.LastKeyTime = MonotonicSeconds();
}

int32 CallTime::SecondsOfDay() { return clock_.Now().SecondsOfDay(); }

// Counted from 1 at the door's start, so that a LastKeyTime of 0 still means "not set".
int32 CallTime::MonotonicSeconds() { return MonotonicSecondsAt(clock_.MonotonicMs()); }

int32 CallTime::MonotonicSecondsAt(std::int64_t monotonicMs) const {
  return static_cast<int32>((monotonicMs - monotonicOriginMs_) / 1000) + 1;
}

int CallTime::DoorMinuteNow() { return DoorMinuteAt(clock_.MonotonicMs()); }

// The minutes are those of the clock on the wall as the door started, counted on
// without its jumps: a fall-back of an hour takes no hour from the caller.
int CallTime::DoorMinuteAt(std::int64_t monotonicMs) const {
  const std::int64_t sinceStartMinute = monotonicMs - minutes_.DoorStartMinuteMs;
  return minutes_.DoorStartMinute + static_cast<int>(sinceStartMinute / 60'000);
}

int CallTime::MinutesLeftNow() const { return MinutesLeftAt(clock_.MonotonicMs()); }

int CallTime::MinutesLeftAt(std::int64_t monotonicMs) const {
  const int inDoor = DoorMinuteAt(monotonicMs) - minutes_.DoorStartMinute;
  const int left = caller_.MinutesLeftAtEntry - minutes_.TimeAdjust - inDoor;
  return left < 1 ? 0 : left;
}

int CallTime::MinutesUsedNow() const {
  const int used = DoorMinuteAt(clock_.MonotonicMs()) - caller_.LogonMinute;
  return used < 0 ? used + 1440 : used;
}

std::int64_t CallTime::MsUntilTimeRunsOut(std::int64_t monotonicMs) const {
  const int lastMinuteInDoor = caller_.MinutesLeftAtEntry - minutes_.TimeAdjust - 1;
  return minutes_.DoorStartMinuteMs + std::int64_t{lastMinuteInDoor} * 60'000 - monotonicMs;
}

void CallTime::AccountTime() {
  minutes_.NowMinute = DoorMinuteNow();
  minutes_.MinutesInDoor = minutes_.NowMinute - minutes_.DoorStartMinute;
  caller_.MinutesUsed = static_cast<int16>(MinutesUsedNow());
  caller_.MinutesLeft = static_cast<int16>(MinutesLeftNow());
}

void CallTime::CheckTimeLimits(int32& lastKeyTime) {
  CheckTimeLimitsAt(lastKeyTime, clock_.MonotonicMs());
}

// `nowMs` is the reading of the monotonic clock to check at.
void CallTime::CheckTimeLimitsAt(int32& lastKeyTime, std::int64_t nowMs) {
  const int32 now = MonotonicSecondsAt(nowMs);
  if (lastKeyTime < 1) lastKeyTime = now;
  const int32 idle = now - lastKeyTime;
  if (typing_.KeyboardTimeoutSeconds < 60) typing_.KeyboardTimeoutSeconds = 300;

  const int timeout = typing_.KeyboardTimeoutSeconds;
  if (idle > timeout) {
    output_.NewLines(2);
    output_.DoorPrint("Keyboard timeout after " + std::to_string(timeout / 60) + "." +
                          std::to_string(timeout % 60 * 100 / 60) + " minutes . . .",
                      {.fg = 12, .beep = true, .newLine = true, .centre = true});
    Wait(3);
    shutdown_.CloseDoor(DoorClose::kWithGoodbye);
  }
  if (MinutesLeftAt(nowMs) < 2) {
    output_.NewLines(1);
    output_.DoorPrint("Sorry, but your time has expired!",
                      {.fg = 12, .beep = true, .newLine = true, .centre = true});
    shutdown_.CloseDoor(DoorClose::kWithGoodbye);
  }
  output_.console().GotoRowCol(cursor_.CursorRow, cursor_.CursorCol);

  const bool inWindow = (idle >= 50 && idle <= 55) || (idle >= 110 && idle <= 115);
  if (inWindow && !(caller_.IsLocal() && caller_.BaudRate == "LOCAL")) PortRefresh();
}

// The DOS kit closed and reopened the port every so often. On Linux closing a tty
// with HUPCL set can drop DTR and hang up a modem caller, so the port stays open and
// only its carrier is tested, as for a line the BBS handed over.
void CallTime::PortRefresh() {
  if (!connection_.line() || connection_.CarrierGone()) shutdown_.CarrierLost();
  caller_.SetLocal(false);
}

// The DOS program's waits of n seconds (n x 18 ticks), ended early once `done` holds;
// `fd` is what can make it hold, so the wait wakes for it and never polls.
void CallTime::WaitSecondsUnless(int seconds, int fd, const std::function<bool()>& done) {
  const std::int64_t until = clock_.MonotonicMs() + Clock::TicksToMs(seconds * 18);
  output_.console().Present();
  for (;;) {
    if (done()) return;
    const std::int64_t left = until - clock_.MonotonicMs();
    if (left <= 0) return;
    std::vector<int> fds;
    if (fd >= 0) fds.push_back(fd);
    clock_.WaitForInput(fds, static_cast<int>(left));
    connection_.WaitEnded();
  }
}

void CallTime::Wait(int seconds) {
  WaitSecondsUnless(seconds, connection_.HangupFd(), [this] { return connection_.HangupRaised(); });
}

void CallTime::WaitOrKey(int seconds) {
  WaitSecondsUnless(seconds, keyboard_.WaitFd(), [this] { return !keyboard_.ReadKey().empty(); });
}

}  // namespace trivarch
