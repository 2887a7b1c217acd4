// Bytes to control functions: the lowest layer of the console. Knows nothing of cells
// or colours; it splits a byte stream into printable characters, C0 controls and CSI
// sequences (ESC [ params final) and hands each to its handler.
#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace trivarch {

class AnsiHandler {
 public:
  virtual ~AnsiHandler() = default;
  virtual void Print(unsigned char ch) = 0;
  virtual void Control(unsigned char ch) = 0;  // CR, LF, BS, BEL, FF, ...
  // A CSI sequence; missing parameters are -1 ("ESC[H" has params {}).
  virtual void Csi(char final, std::span<const int> params) = 0;
};

class AnsiParser {
 public:
  void Feed(std::string_view bytes, AnsiHandler& handler);

 private:
  enum class State { kGround, kEscape, kCsi };
  State state_ = State::kGround;
  std::vector<int> params_;
  int current_ = -1;
};

}  // namespace trivarch
