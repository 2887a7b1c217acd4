// The call's time: the minutes the caller has left and has used, counted on the
// monotonic clock from the door's start; the checks that end the call when the time is
// up, the keyboard has been idle too long or the carrier is gone; and the door's waits
// of n seconds.
#pragma once

#include <cstdint>
#include <functional>

#include "door/call_connection.h"
#include "door/call_state.h"
#include "dropfile/caller_record.h"
#include "platform/clock.h"
#include "platform/keyboard.h"

namespace trivarch {

class DoorOutput;
class DoorShutdown;

class CallTime {
 public:
  // `output` and `shutdown` say why the checks end a call and end it; the time's
  // queries need neither.
  CallTime(Clock& clock, Keyboard& keyboard, CallConnection& connection, CallerRecord& caller,
           DoorMinutes& minutes, TypingState& typing, const CallerCursor& cursor,
           DoorOutput& output, DoorShutdown& shutdown);

  Clock& clock() { return clock_; }

  // The door's start: the minute of the day it began in, counted on from here.
  void Start(const LocalTime& now);

  int32 SecondsOfDay();
  // Seconds on the monotonic clock: what every elapsed time is measured in.
  int32 MonotonicSeconds();
  int32 MonotonicSecondsAt(std::int64_t monotonicMs) const;
  // The minute of the day now, counted on from the door's start minute on the
  // monotonic clock (past 1440 after midnight).
  int DoorMinuteNow();
  // The caller's minutes left now, whatever the status line last showed: the minutes
  // the drop file gave at entry, less the sysop's adjustments and the minutes spent in
  // the door on the monotonic clock; never below 0. The status line, the time checks
  // and the drop file's write-back all take it from here.
  int MinutesLeftNow() const;
  // The minutes since the caller logged on to the board, counted on across midnight.
  int MinutesUsedNow() const;
  // Milliseconds until the caller's minutes left fall below 2, when the time checks end
  // the call; 0 or less once they have.
  std::int64_t MsUntilTimeRunsOut(std::int64_t monotonicMs) const;
  // Puts the minutes used and left into the caller record, as the status line shows
  // them and the drop file's write-back writes them.
  void AccountTime();

  // Ends the call when the keyboard has been idle too long or the time is up, and
  // tests the carrier in the windows the DOS kit refreshed the port in.
  void CheckTimeLimits(int32& lastKeyTime);
  // The same at a reading of the monotonic clock the caller has already taken.
  void CheckTimeLimitsAt(int32& lastKeyTime, std::int64_t nowMs);

  // The DOS program's wait of n seconds (n x 18 ticks); a hang-up signal ends it early,
  // so the call can end well before the BBS gives up on the door.
  void Wait(int seconds);
  // A wait of n seconds that a local key ends early.
  void WaitOrKey(int seconds);

 private:
  int DoorMinuteAt(std::int64_t monotonicMs) const;
  int MinutesLeftAt(std::int64_t monotonicMs) const;
  void PortRefresh();
  void WaitSecondsUnless(int seconds, int fd, const std::function<bool()>& done);

  Clock& clock_;
  Keyboard& keyboard_;
  CallConnection& connection_;
  CallerRecord& caller_;
  DoorMinutes& minutes_;
  TypingState& typing_;  // the keyboard's time-out and the last key's time
  const CallerCursor& cursor_;
  DoorOutput& output_;
  DoorShutdown& shutdown_;
  std::int64_t monotonicOriginMs_;  // MonotonicSeconds() counts from here
};

}  // namespace trivarch
