// GetInput: the one way the caller (and the sysop at the local keyboard) types
// anything. Between keys it blocks in poll(2) until a key arrives or the next thing is
// due, so a caller who is thinking costs no CPU.
#include <algorithm>
#include <limits>
#include <numeric>
#include <vector>

#include "door/call_time.h"
#include "door/door_input.h"
#include "door/door_output.h"
#include "door/door_shutdown.h"
#include "door/line_editor.h"
#include "door/status_line.h"
#include "door/sysop_console.h"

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

DoorInput::DoorInput(Console& console, Keyboard& keyboard, CallerRecord& caller,
                     CallerCursor& cursor, TypingState& typing, const LineHandover& line,
                     CallConnection& connection, DoorOutput& output, Watchers watchers)
    : console_(console),
      keyboard_(keyboard),
      caller_(caller),
      cursor_(cursor),
      typing_(typing),
      line_(line),
      connection_(connection),
      output_(output),
      watch_(watchers) {}

// The status line is redrawn at every multiple of 30 seconds; a pass that wakes a
// moment late still draws the one it missed. Reading the time of day costs a local-time
// conversion, so a pass looks at it only once the next multiple of 30 may have come:
// until then the monotonic clock tells it that none has.
struct DoorInput::StatusRefresh {
  int32 passPeriod;
  int32 drawnPeriod = -1;
  std::int64_t nextLookMs = 0;  // monotonic reading before which no multiple can come

  bool Due(CallTime& time, std::int64_t nowMs) {
    if (nowMs < nextLookMs) return false;
    const int32 now = time.SecondsOfDay();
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

std::string DoorInput::GetInput(const InputOptions& options) {
  console_.SetCursorVisible(true);
  typing_.LastInput.clear();
  const int32 start = watch_.time.MonotonicSeconds();
  typing_.LastKeyTime = start;
  output_.DoorPrint(options.prompt, {.fg = options.promptFg,
                                     .bg = options.promptBg,
                                     .row = options.row,
                                     .col = options.col,
                                     .markup = true});
  LineEditor editor(output_, cursor_, typing_, caller_, options);
  StatusRefresh refresh{.passPeriod = watch_.time.SecondsOfDay() / 30};
  const int32 limit = options.timeLimit < 0 ? -options.timeLimit : options.timeLimit;

  for (;;) {
    const int32 now = WatchTheCall(refresh);
    const TypedKeys keys = ReadTypedKeys();
    const bool ended = TakeTyping(editor, keys, now);
    if (ended || output_.heldBytes() >= kHeldOutputLimit || !TypingWaiting())
      output_.SendHeldOutput();
    if (ended) return typing_.LastInput;
    if (!keys.local.empty()) {
      typing_.LastKeyTime = now;
      if (typing_.ChatActive && keys.local == "\x1b") {
        typing_.LastInput = "\x1b";
        return typing_.LastInput;
      }
      watch_.sysop.SysopKey(keys.local);
    }
    if (limit != 0 && watch_.time.MonotonicSeconds() - start > limit) {
      typing_.LastInput = "-1";
      return typing_.LastInput;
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
int32 DoorInput::WatchTheCall(StatusRefresh& refresh) {
  const std::int64_t nowMs = watch_.time.clock().MonotonicMs();
  output_.SetPassStart(nowMs);
  const int32 now = watch_.time.MonotonicSecondsAt(nowMs);
  watch_.time.CheckTimeLimitsAt(typing_.LastKeyTime, nowMs);
  if (refresh.Due(watch_.time, nowMs)) watch_.status.Paint();
  if (caller_.IsLocal() ? connection_.HangupRaised() : connection_.CarrierGone())
    watch_.shutdown.CarrierLost();
  return now;
}

// Takes the pass's keys as typing, then the caller's further keys that are already
// waiting, unless the sysop pressed a key in this pass (that key is handled before any
// later typing). Output is held meanwhile and goes out in one piece. True when the
// input has ended.
bool DoorInput::TakeTyping(LineEditor& editor, const TypedKeys& keys, int32 now) {
  output_.HoldOutput(true);
  bool ended = false;
  try {
    ended = editor.Take(keys, now);
    const bool more = keys.remoteRead && keys.local.empty();
    Line* line = RemoteLine();  // one look serves the whole burst
    TypedKeys next;
    for (int taken = 1; more && !ended && taken < kKeysPerPass; ++taken) {
      if (output_.heldBytes() >= kHeldOutputLimit) break;
      ReadRemoteKey(line, next);
      if (!next.remoteRead) break;
      ended = editor.Take(next, now);
    }
  } catch (...) {
    output_.HoldOutput(false);
    throw;
  }
  output_.HoldOutput(false);
  return ended;
}

TypedKeys DoorInput::ReadTypedKeys() {
  TypedKeys keys;
  ReadRemoteKey(RemoteLine(), keys);
  keys.local = keyboard_.ReadKey();
  if (keys.local.size() == 1) {
    keys.localCode = static_cast<unsigned char>(keys.local[0]);
  } else if (!keys.local.empty()) {
    keys.localCode = 0;
  }
  return keys;
}

// The caller's line as the input loop reads it: none in a local call.
Line* DoorInput::RemoteLine() const { return caller_.IsLocal() ? nullptr : connection_.line(); }

void DoorInput::ReadRemoteKey(Line* line, TypedKeys& keys) {
  keys.remote = -1;
  keys.remoteRead = false;
  if (!line) return;
  keys.remote = NextRemoteByte(*line, keys.remoteRead);
  // Over a FOSSIL driver a received "*" is thrown away.
  if (line_.FossilMode != 0 && keys.remote == '*') keys.remote = -1;
}

bool DoorInput::TypingWaiting() {
  return !remoteTyped_.empty() ||
         (!caller_.IsLocal() && connection_.line() && connection_.line()->CharsWaiting());
}

// The caller's next typed byte, or -1; a cursor-position report is no typing. `read`
// is set when a byte came off the line (more may be waiting behind it).
int DoorInput::NextRemoteByte(Line& line, bool& read) {
  const int byte = line.ReadChar();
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
int DoorInput::MsUntilDue(int32 inputStart, int32 timeLimit) {
  int32 due = std::numeric_limits<int32>::max();
  auto consider = [&](int32 seconds) {
    if (seconds > 0) due = std::min(due, seconds);
  };
  if (console_.renderer() != nullptr && caller_.ShowsLocally())
    consider(30 - watch_.time.SecondsOfDay() % 30);
  const std::int64_t nowMs = watch_.time.clock().MonotonicMs();
  const int32 now = watch_.time.MonotonicSecondsAt(nowMs);
  const int32 idle = now - typing_.LastKeyTime;
  const std::int64_t timeLeftMs =
      std::min<std::int64_t>(watch_.time.MsUntilTimeRunsOut(nowMs), 86'400'000);
  consider(static_cast<int32>((timeLeftMs + 999) / 1000));
  int32 timeout = typing_.KeyboardTimeoutSeconds < 60 ? 300 : typing_.KeyboardTimeoutSeconds;
  consider(timeout + 1 - idle);
  if (timeLimit != 0) consider(timeLimit + 1 - (now - inputStart));
  if (!(caller_.IsLocal() && caller_.BaudRate == "LOCAL")) {
    consider(50 - idle);
    consider(110 - idle);
  }
  return std::max<int32>(due, 1) * 1000;
}

void DoorInput::WaitForActivity(int timeoutMs) {
  console_.GotoRowCol(std::clamp<int>(cursor_.CursorRow, 1, 25),
                      std::clamp<int>(cursor_.CursorCol, 1, 80));
  console_.Present();
  std::vector<int> fds;
  const Line* line = connection_.line();
  if (!caller_.IsLocal() && line && line->WaitFd() >= 0) fds.push_back(line->WaitFd());
  if (keyboard_.WaitFd() >= 0) fds.push_back(keyboard_.WaitFd());
  if (connection_.HangupFd() >= 0) fds.push_back(connection_.HangupFd());
  watch_.time.clock().WaitForInput(fds, timeoutMs);
  connection_.WaitEnded();
}

}  // namespace trivarch
