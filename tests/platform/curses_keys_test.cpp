/*
 * Checks how curses input becomes the byte strings a PC keyboard gives: one byte for a character,
 * a zero byte and a scan code for an extended key, and an empty string for input to ignore.
 */
#include "platform/curses_keys.h"

#include <curses.h>
#include <gtest/gtest.h>

#include "platform/keyboard.h"

namespace trivarch {
namespace {

// The braces build the string from two characters. Built from a C string it would end at the zero
// byte.
std::string Ext(int scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }

TEST(CursesKeysTest, FunctionKeysBecomeExtendedPcKeys) {
  struct Case {
    int key;
    std::string pc;
  } cases[] = {
      {KEY_F(3), Ext(scan::kF3)},
      {KEY_F(4), Ext(scan::kF4)},
      {KEY_F(5), Ext(scan::kF5)},
      {KEY_F(7), Ext(scan::kF7)},
      {KEY_F(8), Ext(scan::kF8)},
      {KEY_F(9), Ext(scan::kF9)},
      {KEY_F(10), Ext(scan::kF10)},
      {KEY_HOME, Ext(scan::kHome)},
      {KEY_UP, Ext(scan::kUp)},
      {KEY_DOWN, Ext(scan::kDown)},
      {KEY_LEFT, Ext(scan::kLeft)},
      {KEY_RIGHT, Ext(scan::kRight)},
      {KEY_ENTER, "\r"},
      {KEY_BACKSPACE, "\b"},
      {KEY_MOUSE, ""},
  };
  // The flag says whether the number is a curses key code or a character, since the two ranges
  // overlap.
  for (const auto& c : cases) EXPECT_EQ(PcKeyFromCurses(true, c.key), c.pc) << c.key;
}

TEST(CursesKeysTest, CharactersBecomePcCharacters) {
  struct Case {
    char32_t ch;
    std::string pc;
  } cases[] = {
      {U'a', "a"},
      {U'Z', "Z"},
      {U' ', " "},
      {U'\n', "\r"},
      {U'\r', "\r"},
      {127, "\b"},
      {8, "\b"},
      {27, "\x1b"},
      {3, "\x03"},
      {U'é', "\x82"},
      {U'ñ', "\xa4"},
      {U'█', "\xdb"},
      // Glyphs of the control codes would smuggle controls in; unknown characters vanish.
      {U'☺', ""},
      {U'←', ""},
      {U'€', ""},
      {U'日', ""},
  };
  for (const auto& c : cases) EXPECT_EQ(PcKeyFromCurses(false, c.ch), c.pc) << int(c.ch);
}

TEST(CursesKeysTest, EscThenALetterIsAnAltKey) {
  EXPECT_EQ(PcAltKey(U'x'), Ext(scan::kAltX));
  EXPECT_EQ(PcAltKey(U'X'), Ext(scan::kAltX));
  EXPECT_EQ(PcAltKey(U'n'), Ext(scan::kAltN));
  EXPECT_EQ(PcAltKey(U'a'), Ext(0x1E));
  // The digits run from 1 to 9 and then 0, so Alt-0 is 0x78 plus 9, or 0x81.
  EXPECT_EQ(PcAltKey(U'1'), Ext(0x78));
  EXPECT_EQ(PcAltKey(U'0'), Ext(0x81));
  EXPECT_EQ(PcAltKey(U'-'), "");
}

}  // namespace
}  // namespace trivarch
