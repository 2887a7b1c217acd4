// The sysop's local keyboard. Keys come as the PC delivers them: a printable key as
// itself, Enter 13, Backspace 8, Esc 27, and an extended key as two characters, code 0
// followed by its scan code (F10 = 0 0x44, Up = 0 0x48, ...).
#pragma once

#include <deque>
#include <string>

namespace trivarch {

namespace scan {
inline constexpr int kF3 = 0x3D, kF4 = 0x3E, kF5 = 0x3F, kF7 = 0x41, kF8 = 0x42, kF9 = 0x43,
                     kF10 = 0x44, kHome = 0x47, kUp = 0x48, kDown = 0x50, kLeft = 0x4B,
                     kRight = 0x4D, kAltX = 0x2D, kAltN = 0x31;
}

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // The next key (one or two characters), or an empty string when none. Never waits.
  virtual std::string ReadKey() = 0;
  // The descriptor to wait on for keys, or -1 when there is none.
  virtual int WaitFd() const = 0;
};

// No local keyboard (a headless door).
class NoKeyboard : public Keyboard {
 public:
  std::string ReadKey() override { return {}; }
  int WaitFd() const override { return -1; }
};

// Keys scripted by a test.
class FakeKeyboard : public Keyboard {
 public:
  std::string ReadKey() override {
    if (keys_.empty()) return {};
    std::string key = keys_.front();
    keys_.pop_front();
    return key;
  }
  int WaitFd() const override { return -1; }
  void Press(std::string key) { keys_.push_back(std::move(key)); }
  void PressExtended(int scanCode) {
    keys_.push_back(std::string{'\0', static_cast<char>(scanCode)});
  }
  bool empty() const { return keys_.empty(); }

 private:
  std::deque<std::string> keys_;
};

}  // namespace trivarch
