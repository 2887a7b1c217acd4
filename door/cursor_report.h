// The escape sequences a caller's terminal sends that are no typing: the cursor-position
// report (ESC [ row ; col R, the answer to the ANSI check's ESC[6n) and the cursor and
// function keys (CSI and SS3 sequences: ESC [ A, ESC O P, ESC [ 1 ; 5 D, ESC [ 3 ~ ...).
// A board that feeds its door one byte at a time delivers them in pieces, and a slow
// terminal answers the check after it has given up: either way they are taken out of
// the caller's typing, so that a report is never echoed or taken as an answer and an
// arrow key never puts "[D" into a field. Left erases as Backspace does; a lone ESC is
// handed on as it is.
#pragma once

#include <cstddef>
#include <string>

namespace trivarch {

class CursorReportFilter {
 public:
  // Takes one byte received from the caller and returns what of it (and of the bytes
  // held before it) is typing: nothing while a sequence is under way or when it was
  // one (Backspace for Left), everything held when it turns out to be none.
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
  // No terminal has a row or column of more digits, nor a key of a longer sequence: a
  // caller who sends "ESC [" and digits without end is typing, and nothing of it is
  // held for long.
  static constexpr std::size_t kMaxDigits = 5;
  static constexpr std::size_t kMaxSequence = 16;
  // kRow and kCol: a CSI that may still be a report; kSequence: one that is a key.
  enum class State { kTyping, kEscape, kRow, kCol, kSequence, kSs3 };
  std::string InSequence(unsigned char byte);
  std::string SequenceEnded(unsigned char final);
  std::string Release(unsigned char byte);

  State state_ = State::kTyping;
  std::string held_;  // what came after the ESC of a sequence under way
  int reportsTaken_ = 0;
};

}  // namespace trivarch
