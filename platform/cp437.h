// Code page 437, the PC's character set, and Unicode. The door speaks CP437 to callers
// and keeps it in the local screen's cells; only the sysop's terminal needs Unicode.
#pragma once

namespace trivarch {

// The glyph the PC shows for a CP437 byte, including the pictures it draws for the
// control codes 1-31 and 127 (code 0 shows as a blank).
char32_t Cp437ToUnicode(unsigned char ch);

// The CP437 byte that shows `cp`, or -1 when the PC has no such character.
int UnicodeToCp437(char32_t cp);

}  // namespace trivarch
