#include "door/cursor_report.h"

namespace trivarch {

namespace {
bool IsDigit(unsigned char byte) { return byte >= '0' && byte <= '9'; }
// A control sequence's parameter and intermediate bytes, and its final byte.
bool IsParameterOrIntermediate(unsigned char byte) { return byte >= 0x20 && byte <= 0x3F; }
bool IsFinal(unsigned char byte) { return byte >= 0x40 && byte <= 0x7E; }
constexpr unsigned char kLeftFinal = 'D';
}  // namespace

void CursorReportFilter::ReportStarted() {
  state_ = State::kRow;
  held_ = "[";
}

std::string CursorReportFilter::Take(unsigned char byte) {
  switch (state_) {
    case State::kTyping:
      if (byte == kEsc) state_ = State::kEscape;
      return std::string(1, static_cast<char>(byte));
    case State::kEscape:
      if (byte == '[') {
        ReportStarted();
        return {};
      }
      if (byte == 'O') {
        state_ = State::kSs3;
        held_ = "O";
        return {};
      }
      return Release(byte);
    case State::kRow:
      if (IsDigit(byte) && held_.size() < 1 + kMaxDigits) {
        held_.push_back(static_cast<char>(byte));
        return {};
      }
      if (byte == ';' && held_.size() > 1) {
        held_.push_back(';');
        state_ = State::kCol;
        return {};
      }
      return IsDigit(byte) ? Release(byte) : InSequence(byte);
    case State::kCol:
      if (IsDigit(byte) && held_.size() - held_.find(';') <= kMaxDigits) {
        held_.push_back(static_cast<char>(byte));
        return {};
      }
      if (byte == 'R' && held_.back() != ';') {
        held_.clear();
        state_ = State::kTyping;
        ++reportsTaken_;
        return {};
      }
      return IsDigit(byte) ? Release(byte) : InSequence(byte);
    case State::kSequence:
      return InSequence(byte);
    case State::kSs3:
      return IsFinal(byte) ? SequenceEnded(byte) : Release(byte);
  }
  return {};
}

// A control sequence that is no report: a key, whatever its parameters. A byte that
// cannot belong to one, or one too many, shows it was typing after all.
std::string CursorReportFilter::InSequence(unsigned char byte) {
  if (IsParameterOrIntermediate(byte) && held_.size() < kMaxSequence) {
    held_.push_back(static_cast<char>(byte));
    state_ = State::kSequence;
    return {};
  }
  if (IsFinal(byte)) return SequenceEnded(byte);
  return Release(byte);
}

std::string CursorReportFilter::SequenceEnded(unsigned char final) {
  held_.clear();
  state_ = State::kTyping;
  if (final == kLeftFinal) return "\b";
  return {};
}

// Not a sequence after all: what was held is typing, and so is the byte that showed it
// (which may itself start the next escape).
std::string CursorReportFilter::Release(unsigned char byte) {
  std::string typed = std::move(held_);
  held_.clear();
  state_ = State::kTyping;
  return typed + Take(byte);
}

}  // namespace trivarch
