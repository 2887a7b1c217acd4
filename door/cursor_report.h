// The terminal's cursor-position report (ESC [ row ; col R), the answer to the ANSI
// check's ESC[6n. A board that feeds its door one byte at a time delivers it in pieces,
// and a slow terminal answers after the check has given up: either way the report is
// taken out of the caller's typing so that it is never echoed or taken as an answer.
#pragma once

#include <string>

namespace trivarch {

class CursorReportFilter {
 public:
  // Takes one byte received from the caller and returns what of it (and of the bytes
  // held before it) is typing: nothing while a report may be under way, everything
  // held when it turns out to be none (an arrow key's ESC [ A gives "[A").
  std::string Take(unsigned char byte);
  // True when Take would hand `byte` back alone, as it is, and stay out of any report:
  // the caller's ordinary typing, which then needs no Take at all.
  bool PassesStraight(unsigned char byte) const { return state_ == State::kTyping && byte != kEsc; }

  // The ANSI check saw the report's "[": what follows belongs to the report.
  void ReportStarted();
  // True while a report has begun and not yet ended.
  bool InReport() const { return state_ == State::kRow || state_ == State::kCol; }
  // Reports taken out since the start.
  int reportsTaken() const { return reportsTaken_; }

 private:
  static constexpr unsigned char kEsc = 27;
  // No terminal has a row or column of more digits: a caller who sends "ESC [" and
  // digits without end is typing, not reporting, and nothing of it is held for long.
  static constexpr std::size_t kMaxDigits = 5;
  enum class State { kTyping, kEscape, kRow, kCol };
  std::string Release(unsigned char byte);

  State state_ = State::kTyping;
  std::string held_;  // the "[" and digits of a report under way
  int reportsTaken_ = 0;
};

}  // namespace trivarch
