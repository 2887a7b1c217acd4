/*
 * Tells time and waits in two ways: RealClock through system calls, ManualClock through counters
 * that move without blocking. ManualClock's time of day is the sum of baseMs_ and nowMs_, turned
 * into a date by CivilFromMs, with DaysFromCivil doing the reverse for Set. Its waits move nowMs_
 * first and then call RunDue, so a scheduled action sees the new time.
 */
#include "platform/clock.h"

#include <poll.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace trivarch {

namespace {

std::string TwoDigits(int n) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", n % 100);
  return buf;
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t DaysFromCivil(int year, int month, int day) {
  // January and February count with the year before, which puts the leap day at the end of the
  // counted year.
  year -= month <= 2;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(year - era * 400);
  // Day of a year starting on 1 March: 1 March gives 0, 1 January gives 306.
  const unsigned doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

LocalTime CivilFromMs(std::int64_t ms) {
  // Rounds down, not toward zero: -1 ms becomes second -1, hence 23:59:59 on 1969-12-31.
  std::int64_t secs = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
  std::int64_t days = secs >= 0 ? secs / 86400 : (secs - 86399) / 86400;
  std::int64_t secondOfDay = secs - days * 86400;
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(days - era * 146097);
  // Takes the leap days out before dividing; the last term keeps day 146096 in year 399 instead of
  // 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  LocalTime civil;
  civil.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  civil.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  civil.year = static_cast<int>(yoe + era * 400 + (civil.month <= 2));
  civil.hour = static_cast<int>(secondOfDay / 3600);
  civil.minute = static_cast<int>(secondOfDay / 60 % 60);
  civil.second = static_cast<int>(secondOfDay % 60);
  return civil;
}

}  // namespace

std::string LocalTime::HhMm() const { return TwoDigits(hour) + ":" + TwoDigits(minute); }
std::string LocalTime::HhMmSs() const { return HhMm() + ":" + TwoDigits(second); }
std::string LocalTime::MmDdYyyy() const {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", month, day, year);
  return buf;
}

// --- RealClock ---

int UtcOffsetMinutes(const LocalTime& local) {
  struct tm tm {};
  tm.tm_year = local.year - 1900;
  tm.tm_mon = local.month - 1;
  tm.tm_mday = local.day;
  tm.tm_hour = local.hour;
  tm.tm_min = local.minute;
  tm.tm_sec = local.second;
  // Lets mktime decide whether daylight saving applies on that date.
  tm.tm_isdst = -1;
  const time_t when = ::mktime(&tm);
  struct tm back {};
  if (when == static_cast<time_t>(-1) || ::localtime_r(&when, &back) == nullptr) return 0;
  // tm_gmtoff is in seconds, positive east of UTC: 3600 gives 60.
  return static_cast<int>(back.tm_gmtoff / 60);
}

LocalTime RealClock::Now() {
  time_t now = ::time(nullptr);
  struct tm tm {};
  ::localtime_r(&now, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::int64_t RealClock::MonotonicMs() {
  struct timespec ts {};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

bool RealClock::WaitForInput(std::span<const int> fds, int timeoutMs) {
  std::vector<pollfd> polled;
  for (int fd : fds) {
    if (fd >= 0) polled.push_back({fd, POLLIN, 0});
  }
  int rc;
  // A signal does not count as a timeout; the wait starts again with the full timeoutMs.
  do {
    rc = ::poll(polled.data(), polled.size(), timeoutMs);
  } while (rc < 0 && errno == EINTR);
  return rc > 0;
}

void RealClock::Sleep(int ms) {
  if (ms <= 0) return;
  struct timespec ts {
    ms / 1000, (ms % 1000) * 1000000L
  };
  // nanosleep leaves the unslept time in ts, so an interrupted sleep resumes with the remainder.
  while (::nanosleep(&ts, &ts) < 0 && errno == EINTR) {
  }
}

// --- ManualClock ---

ManualClock::ManualClock(LocalTime start) { Set(start); }

void ManualClock::Set(LocalTime time) {
  // Taking nowMs_ off makes Now() return `time` at once, however far the monotonic reading has
  // gone.
  baseMs_ = (DaysFromCivil(time.year, time.month, time.day) * 86400 + time.SecondsOfDay()) * 1000 -
            nowMs_;
}

LocalTime ManualClock::Now() { return CivilFromMs(baseMs_ + nowMs_); }

void ManualClock::After(std::int64_t delayMs, std::function<void()> action) {
  scheduled_.push_back({nowMs_ + delayMs, std::move(action)});
}

void ManualClock::RunDue() {
  for (;;) {
    auto due = std::find_if(scheduled_.begin(), scheduled_.end(),
                            [&](const Scheduled& s) { return s.atMs <= nowMs_; });
    if (due == scheduled_.end()) return;
    // Moved out and erased before it runs, because the action may call After and reallocate the
    // vector; the search then starts afresh.
    auto action = std::move(due->action);
    scheduled_.erase(due);
    action();
  }
}

void ManualClock::Advance(std::int64_t ms) {
  nowMs_ += ms;
  RunDue();
}

void ManualClock::Sleep(int ms) {
  if (ms <= 0) return;
  waitedMs_ += ms;
  Advance(ms);
}

bool ManualClock::WaitForInput(std::span<const int> /*fds*/, int timeoutMs) {
  // Wakes at the first scheduled action, as a real wait wakes when input arrives.
  std::int64_t next = -1;
  for (const auto& s : scheduled_) {
    if (next < 0 || s.atMs < next) next = s.atMs;
  }
  if (timeoutMs < 0 && next < 0) throw NothingToWaitFor{};
  std::int64_t until = timeoutMs < 0 ? next : nowMs_ + timeoutMs;
  bool woken = false;
  if (next >= 0 && next <= until) {
    // An overdue action must not turn time back. With nowMs_ 1000, a timeout of 5000 and an action
    // at 3000, the wait ends at 3000 and adds 2000 to waitedMs_.
    until = std::max(next, nowMs_);
    woken = true;
  }
  ++waits_;
  waitedMs_ += until - nowMs_;
  nowMs_ = until;
  RunDue();
  return woken;
}

}  // namespace trivarch
