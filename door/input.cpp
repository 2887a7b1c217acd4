// GetInput: the one way the caller (and the sysop at the local keyboard) types
// anything. Between keys it blocks in poll(2) until a key arrives or the next thing is
// due, so a caller who is thinking costs no CPU.
#include <algorithm>
#include <numeric>
#include <vector>

#include "door/door.h"

namespace trivarch {

namespace {

constexpr std::size_t kMaxWrappedLines = 20;

// Seconds from `from` to `to` on the clock of the day, counting on across midnight.
int32 ElapsedSeconds(int32 from, int32 to) {
  int32 d = to - from;
  return d < 0 ? d + 86400 : d;
}

}  // namespace

int32 Door::SecondsOfDay() { return services_.clock.Now().SecondsOfDay(); }

void Door::GetInput(const InputOptions& o) {
  Console& con = services_.console;
  con.SetCursorVisible(true);
  state.LastInput.clear();
  const int32 start = SecondsOfDay();
  state.LastKeyTime = start;
  DoorPrint(o.prompt,
            {.fg = o.promptFg, .bg = o.promptBg, .row = o.row, .col = o.col, .markup = 1});
  const int inputStartCol = state.CursorCol;

  std::string line;                  // the line being typed
  std::vector<std::string> wrapped;  // lines word wrap has pushed up
  std::size_t wrappedTotal = 0;
  // The status line is redrawn at every multiple of 30 seconds; a pass that wakes a
  // moment late still draws the one it missed.
  int32 passPeriod = start / 30;
  int32 drawnPeriod = -1;
  const int32 limit = o.timeLimit < 0 ? -o.timeLimit : o.timeLimit;

  auto finish = [&] {
    if (state.NoNewLineOnce) {
      state.NoNewLineOnce = false;
    } else {
      NewLines(1);
    }
    std::string result;
    for (const auto& w : wrapped) result += w;
    state.LastInput = result + line;
  };

  for (;;) {
    CheckTimeLimits(state.LastKeyTime);

    const int32 now = SecondsOfDay();
    const int32 period = now / 30;
    if ((now % 30 == 0 || period != passPeriod) && period != drawnPeriod) {
      StatusLine();
      drawnPeriod = period;
    }
    passPeriod = period;

    if ((caller.LocalMode == 0 && CarrierGone()) || HangupRaised()) CarrierLost();

    int r = -1;
    bool remoteByte = false;  // read, even if thrown away: more may wait in the buffer
    if (caller.LocalMode == 0 && line_) {
      r = line_->ReadChar();
      remoteByte = r >= 0;
      if (state.FossilMode != 0 && r == '*') r = -1;
    }
    const std::string l = services_.keyboard.ReadKey();
    const int lc = l.size() == 1 ? static_cast<unsigned char>(l[0]) : (l.empty() ? -1 : 0);

    if (r == 8 || lc == 8) {
      if (!line.empty()) {
        if (caller.LocalDisplay != 0) {
          int row = con.cursorRow(), col = con.cursorCol();
          if (col > 1) {
            --col;
          } else if (row > 1) {
            --row;
            col = 80;
          }
          con.GotoRowCol(row, col);
          con.Write(" ");
          con.GotoRowCol(row, col);
        }
        if (caller.LocalMode == 0) SendRemote("\b \b");
        line.pop_back();
        if (state.CursorCol > 1) {
          state.CursorCol = static_cast<int16>(state.CursorCol - 1);
        } else if (state.CursorRow > 1) {
          state.CursorRow = static_cast<int16>(state.CursorRow - 1);
          state.CursorCol = 80;
        }
      }
      if (line.empty() && !wrapped.empty()) {
        line = wrapped.back();
        wrapped.pop_back();
        state.CursorRow = static_cast<int16>(std::max(1, state.CursorRow - 1));
        const int from = wrapped.empty() ? inputStartCol : 1;
        state.CursorCol = static_cast<int16>(std::min<std::size_t>(80, from + line.size()));
        DoorPrint("", {.row = state.CursorRow, .col = state.CursorCol});
        wrappedTotal = 0;
        for (const auto& w : wrapped) wrappedTotal += w.size();
      }
      state.LastInput = line;
    } else if (r == 13 || lc == 13) {
      state.LastInput = line + "\r";
      finish();
      return;
    } else if ((r > 31 || lc > 31) && r <= 127 && lc <= 127) {
      const char ch = static_cast<char>(lc > 31 ? lc : r);
      state.LastKeyTime = now;
      if (o.maxLen > 0 && line.size() + wrappedTotal >= static_cast<std::size_t>(o.maxLen) &&
          o.autoReturn == 0) {
        DoorPrint("", {.beep = 1});
      } else {
        const int echoCol = state.CursorCol;
        if (o.echo == 1) {
          state.MarkupOffOnce = true;
          DoorPrint(std::string(1, ch), {.fg = o.echoFg, .bg = o.echoBg});
        }
        line.push_back(ch);
        // Word wrap at the right edge; the store of wrapped lines is bounded, and once
        // full the line simply goes on at column 80 (nothing typed is lost).
        if (state.CursorCol >= 80 && wrapped.size() < kMaxWrappedLines) {
          const auto blank = line.rfind(' ');
          if (blank != std::string::npos) {
            std::string rest = line.substr(blank + 1);
            wrapped.push_back(line.substr(0, blank + 1));
            wrappedTotal += blank + 1;
            line = rest;
            if (!rest.empty()) {
              // The rest ends at the column the last character was echoed in.
              const int restCol = echoCol - static_cast<int>(rest.size()) + 1;
              DoorPrint(std::string(rest.size(), ' '), {.col = std::max(1, restCol)});
            }
            NewLines(1);
            if (!rest.empty()) {
              state.MarkupOffOnce = true;
              DoorPrint(rest, {.fg = o.echoFg, .bg = o.echoBg});
            }
          }
        }
        state.LastInput = line;
        if (o.maxLen > 0 && line.size() + wrappedTotal >= static_cast<std::size_t>(o.maxLen) &&
            o.autoReturn == 1) {
          finish();
          return;
        }
      }
    }

    if (!l.empty()) {
      state.LastKeyTime = now;
      if (state.ChatActive && l == "\x1b") {
        state.LastInput = "\x1b";
        return;
      }
      SysopKey(l);
    }

    if (limit != 0 && ElapsedSeconds(start, SecondsOfDay()) > limit) {
      state.LastInput = "-1";
      return;
    }

    if (!remoteByte && l.empty()) WaitForActivity(MsUntilDue(start, limit));
  }
}

// How long the input loop may sleep before something is due: the 30-second status
// refresh, this input's time limit, the keyboard time-out, the port refresh window.
int Door::MsUntilDue(int32 inputStart, int32 timeLimit) {
  const int32 now = SecondsOfDay();
  int32 due = 30 - now % 30;
  auto consider = [&](int32 seconds) {
    if (seconds > 0) due = std::min(due, seconds);
  };
  const int32 idle = ElapsedSeconds(state.LastKeyTime, now);
  int32 timeout = state.KeyboardTimeoutSeconds < 60 ? 300 : state.KeyboardTimeoutSeconds;
  consider(timeout + 1 - idle);
  if (timeLimit != 0) consider(timeLimit + 1 - ElapsedSeconds(inputStart, now));
  if (!(caller.LocalMode == 1 && caller.BaudRate == "LOCAL")) {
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
  if (caller.LocalMode == 0 && line_ && line_->WaitFd() >= 0) fds.push_back(line_->WaitFd());
  if (services_.keyboard.WaitFd() >= 0) fds.push_back(services_.keyboard.WaitFd());
  if (services_.hangup && services_.hangup->WaitFd() >= 0)
    fds.push_back(services_.hangup->WaitFd());
  services_.clock.WaitForInput(fds, timeoutMs);
}

bool Door::HangupRaised() { return services_.hangup && services_.hangup->Raised(); }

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
