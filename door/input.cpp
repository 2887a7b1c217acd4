// GetInput: the one way the caller (and the sysop at the local keyboard) types
// anything. Between keys it blocks in poll(2) until a key arrives or the next thing is
// due, so a caller who is thinking costs no CPU.
#include <algorithm>
#include <limits>
#include <numeric>
#include <vector>

#include "door/door.h"
#include "door/line_editor.h"

namespace trivarch {

namespace {
// Held-back echoes go out at least this often during a long burst of typing.
constexpr std::size_t kHeldOutputLimit = 4096;
// At most this many of the caller's keys that the line has already delivered are taken
// in one pass of the input loop: one look at the clock, the limits and the carrier
// serves them all, and a flood of typing still passes those checks every few
// microseconds.
constexpr int kKeysPerPass = 256;
}  // namespace

// The status line is redrawn at every multiple of 30 seconds; a pass that wakes a
// moment late still draws the one it missed. Reading the time of day costs a local-time
// conversion, so a pass looks at it only once the next multiple of 30 may have come:
// until then the monotonic clock tells it that none has.
struct Door::StatusRefresh {
  int32 passPeriod;
  int32 drawnPeriod = -1;
  std::int64_t nextLookMs = 0;  // monotonic reading before which no multiple can come

  bool Due(Door& door, std::int64_t nowMs) {
    if (nowMs < nextLookMs) return false;
    const int32 now = door.SecondsOfDay();
    // Within second s of the day the next multiple of 30 is more than 29 - s % 30
    // seconds away.
    nextLookMs = nowMs + std::int64_t{29 - now % 30} * 1000;
    const int32 period = now / 30;
    const bool due = (now % 30 == 0 || period != passPeriod) && period != drawnPeriod;
    if (due) drawnPeriod = period;
    passPeriod = period;
    return due;
  }
};

int32 Door::SecondsOfDay() { return services_.clock.Now().SecondsOfDay(); }

// Counted from 1 at the door's start, so that a LastKeyTime of 0 still means "not set".
int32 Door::MonotonicSeconds() { return MonotonicSecondsAt(services_.clock.MonotonicMs()); }

int32 Door::MonotonicSecondsAt(std::int64_t monotonicMs) const {
  return static_cast<int32>((monotonicMs - monotonicOriginMs_) / 1000) + 1;
}

std::string Door::GetInput(const InputOptions& options) {
  services_.console.SetCursorVisible(true);
  state.LastInput.clear();
  const int32 start = MonotonicSeconds();
  state.LastKeyTime = start;
  DoorPrint(options.prompt, {.fg = options.promptFg,
                             .bg = options.promptBg,
                             .row = options.row,
                             .col = options.col,
                             .markup = true});
  LineEditor editor(*this, options);
  StatusRefresh refresh{.passPeriod = SecondsOfDay() / 30};
  const int32 limit = options.timeLimit < 0 ? -options.timeLimit : options.timeLimit;

  for (;;) {
    const int32 now = WatchTheCall(refresh);
    const TypedKeys keys = ReadTypedKeys();
    const bool ended = TakeTyping(editor, keys, now);
    if (ended || heldOutput_.size() >= kHeldOutputLimit || !TypingWaiting()) SendHeldOutput();
    if (ended) return state.LastInput;
    if (!keys.local.empty()) {
      state.LastKeyTime = now;
      if (state.ChatActive && keys.local == "\x1b") {
        state.LastInput = "\x1b";
        return state.LastInput;
      }
      SysopKey(keys.local);
    }
    if (limit != 0 && MonotonicSeconds() - start > limit) {
      state.LastInput = "-1";
      return state.LastInput;
    }
    // Typing already taken into the line's buffer does not wake a wait on its
    // descriptor: wait only when nothing is left to read.
    if (!keys.remoteRead && keys.local.empty() && !TypingWaiting())
      WaitForActivity(MsUntilDue(start, limit));
  }
}

// What every pass of the input loop checks before it reads: the caller's limits, the
// status line's refresh and the carrier, all against one reading of the clock. Returns
// the monotonic second the pass runs at.
int32 Door::WatchTheCall(StatusRefresh& refresh) {
  const std::int64_t nowMs = services_.clock.MonotonicMs();
  passStartMs_ = nowMs;
  const int32 now = MonotonicSecondsAt(nowMs);
  CheckTimeLimitsAt(state.LastKeyTime, nowMs);
  if (refresh.Due(*this, nowMs)) StatusLine();
  if (caller.IsLocal() ? HangupRaised() : CarrierGone()) CarrierLost();
  return now;
}

// Takes the pass's keys as typing, then the caller's further keys that are already
// waiting, unless the sysop pressed a key in this pass (that key is handled before any
// later typing). Output is held meanwhile and goes out in one piece. True when the
// input has ended.
bool Door::TakeTyping(LineEditor& editor, const TypedKeys& keys, int32 now) {
  holdingOutput_ = true;
  bool ended = false;
  try {
    ended = editor.Take(keys, now);
    const bool more = keys.remoteRead && keys.local.empty();
    TypedKeys next;
    for (int taken = 1; more && !ended && taken < kKeysPerPass; ++taken) {
      if (heldOutput_.size() >= kHeldOutputLimit) break;
      ReadRemoteKey(next);
      if (!next.remoteRead) break;
      ended = editor.Take(next, now);
    }
  } catch (...) {
    holdingOutput_ = false;
    throw;
  }
  holdingOutput_ = false;
  return ended;
}

TypedKeys Door::ReadTypedKeys() {
  TypedKeys keys;
  ReadRemoteKey(keys);
  keys.local = services_.keyboard.ReadKey();
  if (keys.local.size() == 1) {
    keys.localCode = static_cast<unsigned char>(keys.local[0]);
  } else if (!keys.local.empty()) {
    keys.localCode = 0;
  }
  return keys;
}

void Door::ReadRemoteKey(TypedKeys& keys) {
  keys.remote = -1;
  keys.remoteRead = false;
  if (caller.IsLocal() || !line_) return;
  keys.remote = NextRemoteByte(keys.remoteRead);
  // Over a FOSSIL driver a received "*" is thrown away.
  if (state.FossilMode != 0 && keys.remote == '*') keys.remote = -1;
}

bool Door::TypingWaiting() {
  return !remoteTyped_.empty() || (!caller.IsLocal() && line_ && line_->CharsWaiting());
}

// The caller's next typed byte, or -1; a cursor-position report is no typing. `read`
// is set when a byte came off the line (more may be waiting behind it).
int Door::NextRemoteByte(bool& read) {
  const int byte = line_->ReadChar();
  read = byte >= 0;
  if (read && remoteTyped_.empty() && cursorReports_.PassesStraight(byte)) return byte;
  if (read) {
    for (char typed : cursorReports_.Take(static_cast<unsigned char>(byte)))
      remoteTyped_.push_back(typed);
  }
  if (remoteTyped_.empty()) return -1;
  read = true;
  const int typed = static_cast<unsigned char>(remoteTyped_.front());
  remoteTyped_.pop_front();
  return typed;
}

// How long the input loop may sleep before something is due: the 30-second status
// refresh while a sysop's screen shows the status line, the minute the caller's time
// runs out, this input's time limit, the keyboard time-out, the port refresh window.
// A caller thinking at a headless door's prompt wakes it for nothing else.
int Door::MsUntilDue(int32 inputStart, int32 timeLimit) {
  int32 due = std::numeric_limits<int32>::max();
  auto consider = [&](int32 seconds) {
    if (seconds > 0) due = std::min(due, seconds);
  };
  if (services_.console.renderer() != nullptr && caller.ShowsLocally())
    consider(30 - SecondsOfDay() % 30);
  const std::int64_t nowMs = services_.clock.MonotonicMs();
  const int32 now = MonotonicSecondsAt(nowMs);
  const int32 idle = now - state.LastKeyTime;
  const std::int64_t timeLeftMs = std::min<std::int64_t>(MsUntilTimeRunsOut(nowMs), 86'400'000);
  consider(static_cast<int32>((timeLeftMs + 999) / 1000));
  int32 timeout = state.KeyboardTimeoutSeconds < 60 ? 300 : state.KeyboardTimeoutSeconds;
  consider(timeout + 1 - idle);
  if (timeLimit != 0) consider(timeLimit + 1 - (now - inputStart));
  if (!(caller.IsLocal() && caller.BaudRate == "LOCAL")) {
    consider(50 - idle);
    consider(110 - idle);
  }
  return std::max<int32>(due, 1) * 1000;
}

void Door::WaitForActivity(int timeoutMs) {
  services_.console.GotoRowCol(std::clamp<int>(state.CursorRow, 1, 25),
                               std::clamp<int>(state.CursorCol, 1, 80));
  services_.console.Present();
  std::vector<int> fds;
  if (!caller.IsLocal() && line_ && line_->WaitFd() >= 0) fds.push_back(line_->WaitFd());
  if (services_.keyboard.WaitFd() >= 0) fds.push_back(services_.keyboard.WaitFd());
  if (services_.hangup && services_.hangup->WaitFd() >= 0)
    fds.push_back(services_.hangup->WaitFd());
  services_.clock.WaitForInput(fds, timeoutMs);
  hangupLookDue_ = true;
}

// Looking for the board's hang-up signals costs a system call. A signal ends any wait,
// so the first look after a wait always reads them; a burst of typing that never waits
// reads them every 64th look, which is still within microseconds.
bool Door::HangupRaised() {
  if (!services_.hangup) return false;
  if (hangupSeen_) return true;
  if (!hangupLookDue_ && ++looksSkipped_ < 64) return false;
  hangupLookDue_ = false;
  looksSkipped_ = 0;
  hangupSeen_ = services_.hangup->Raised();
  return hangupSeen_;
}

bool Door::CarrierGone() {
  if (carrierGone_ || HangupRaised()) return true;
  return line_ && line_->CarrierLost();
}

// The DOS program's waits of n seconds (n x 18 ticks), ended early once `done` holds;
// `fd` is what can make it hold, so the wait wakes for it and never polls.
void Door::WaitSecondsUnless(int seconds, int fd, const std::function<bool()>& done) {
  const std::int64_t until = services_.clock.MonotonicMs() + Clock::TicksToMs(seconds * 18);
  services_.console.Present();
  for (;;) {
    if (done()) return;
    const std::int64_t left = until - services_.clock.MonotonicMs();
    if (left <= 0) return;
    std::vector<int> fds;
    if (fd >= 0) fds.push_back(fd);
    services_.clock.WaitForInput(fds, static_cast<int>(left));
    hangupLookDue_ = true;
  }
}

void Door::Wait(int seconds) {
  WaitSecondsUnless(seconds, services_.hangup ? services_.hangup->WaitFd() : -1,
                    [this] { return HangupRaised(); });
}

void Door::WaitOrKey(int seconds) {
  WaitSecondsUnless(seconds, services_.keyboard.WaitFd(),
                    [this] { return !services_.keyboard.ReadKey().empty(); });
}

}  // namespace trivarch
