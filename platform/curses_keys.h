// The sysop's keys as ncurses reports them, turned into what the PC's keyboard gave:
// a printable key as its CP437 character, Enter 13, Backspace 8, Esc 27, and an
// extended key as code 0 followed by its scan code (see platform/keyboard.h).
#pragma once

#include <string>

namespace trivarch {

// One key from wget_wch: `isKeyCode` when ncurses reported a KEY_ code, else `value`
// is a character. Keys the PC could not have delivered give an empty string.
std::string PcKeyFromCurses(bool isKeyCode, char32_t value);

// A character that arrived right behind ESC, within the escape delay: terminals send
// Alt+key that way. Letters and digits give the PC's Alt scan codes; anything else is
// not a key the door knows and gives an empty string.
std::string PcAltKey(char32_t value);

}  // namespace trivarch
