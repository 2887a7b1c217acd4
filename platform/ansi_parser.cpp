#include "platform/ansi_parser.h"

namespace trivarch {
namespace {

constexpr unsigned char kEsc = 27;
// Larger counts mean nothing on an 80 x 25 screen; capping keeps the arithmetic safe.
constexpr int kMaxParam = 9999;

bool IsControl(unsigned char ch) { return ch == 7 || ch == 8 || ch == 10 || ch == 12 || ch == 13; }

}  // namespace

void AnsiParser::Feed(std::string_view bytes, AnsiHandler& handler) {
  for (char byte : bytes) {
    const auto ch = static_cast<unsigned char>(byte);
    switch (state_) {
      case State::kGround:
        if (ch == kEsc) {
          state_ = State::kEscape;
        } else if (IsControl(ch)) {
          handler.Control(ch);
        } else {
          handler.Print(ch);
        }
        break;

      case State::kEscape:
        if (ch == '[') {
          params_.clear();
          current_ = -1;
          state_ = State::kCsi;
        } else if (ch != kEsc) {
          // Only CSI sequences mean anything to the console; other escapes vanish.
          state_ = State::kGround;
        }
        break;

      case State::kCsi:
        if (ch >= '0' && ch <= '9') {
          current_ = current_ < 0 ? ch - '0' : current_ * 10 + (ch - '0');
          if (current_ > kMaxParam) current_ = kMaxParam;
        } else if (ch == ';') {
          params_.push_back(current_);
          current_ = -1;
        } else if (ch >= 0x40 && ch <= 0x7E) {
          if (current_ >= 0 || !params_.empty()) params_.push_back(current_);
          state_ = State::kGround;
          handler.Csi(static_cast<char>(ch), params_);
        } else if (ch == kEsc) {
          state_ = State::kEscape;
        } else if (IsControl(ch)) {
          // A terminal acts on controls that turn up inside a sequence and goes on.
          handler.Control(ch);
        } else if (ch < 0x20 || ch > 0x7E) {
          // Not part of any sequence: the sequence was broken off.
          state_ = State::kGround;
        }
        // Private markers and intermediates (0x20-0x2F, 0x3A-0x3F) are collected silently.
        break;
    }
  }
}

}  // namespace trivarch
