#include "platform/curses_keys.h"

#include <curses.h>

#include <string_view>

#include "platform/cp437.h"
#include "platform/keyboard.h"

namespace trivarch {
namespace {

std::string Extended(int scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }

// The PC's scan codes of the letter keys, by letter: Alt+letter delivers them.
constexpr unsigned char kLetterScanCodes[26] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

std::string FunctionKey(char32_t code) {
  const int key = static_cast<int>(code);
  if (key >= KEY_F(1) && key <= KEY_F(10)) return Extended(0x3B + (key - KEY_F(1)));
  switch (key) {
    case KEY_F(11):
      return Extended(0x85);
    case KEY_F(12):
      return Extended(0x86);
    case KEY_HOME:
      return Extended(scan::kHome);
    case KEY_UP:
      return Extended(scan::kUp);
    case KEY_DOWN:
      return Extended(scan::kDown);
    case KEY_LEFT:
      return Extended(scan::kLeft);
    case KEY_RIGHT:
      return Extended(scan::kRight);
    case KEY_END:
      return Extended(0x4F);
    case KEY_PPAGE:
      return Extended(0x49);
    case KEY_NPAGE:
      return Extended(0x51);
    case KEY_IC:
      return Extended(0x52);
    case KEY_DC:
      return Extended(0x53);
    case KEY_ENTER:
      return "\r";
    case KEY_BACKSPACE:
      return "\b";
    default:
      return {};
  }
}

}  // namespace

std::string PcKeyFromCurses(bool isKeyCode, char32_t value) {
  if (isKeyCode) return FunctionKey(value);
  switch (value) {
    case '\n':
    case '\r':
      return "\r";
    case 8:
    case 127:
      return "\b";
    default:
      break;
  }
  // Control keys (Ctrl+letter, Tab, Esc) come as the PC gave them.
  if (value < 0x20) return std::string(1, static_cast<char>(value));
  const int code = UnicodeToCp437(value);
  // The pictures of the control codes are not keys: typing one must not send a control.
  if (code < 0x20 || code == 0x7F) return {};
  return std::string(1, static_cast<char>(code));
}

std::string PcAltKey(char32_t value) {
  if (value >= 'a' && value <= 'z') return Extended(kLetterScanCodes[value - 'a']);
  if (value >= 'A' && value <= 'Z') return Extended(kLetterScanCodes[value - 'A']);
  // Alt+1 .. Alt+9, Alt+0.
  if (value >= '1' && value <= '9') return Extended(0x78 + static_cast<int>(value - '1'));
  if (value == '0') return Extended(0x81);
  return {};
}

}  // namespace trivarch
