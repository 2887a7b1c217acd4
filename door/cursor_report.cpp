#include "door/cursor_report.h"

namespace trivarch {

namespace {
bool IsDigit(unsigned char byte) { return byte >= '0' && byte <= '9'; }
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
      return Release(byte);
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
      return Release(byte);
  }
  return {};
}

// Not a report after all: what was held is typing, and so is the byte that showed it
// (which may itself start the next escape).
std::string CursorReportFilter::Release(unsigned char byte) {
  std::string typed = std::move(held_);
  held_.clear();
  state_ = State::kTyping;
  return typed + Take(byte);
}

}  // namespace trivarch
