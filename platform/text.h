// Text helpers every layer shares: the fixed-width integers of the BASIC-era file
// formats, the decimal conversion those formats use, trimming, case, rounding, centring
// on the 80-column screen, splitting text into lines, and blanking control characters.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace trivarch {

// The integer widths of the file formats and their fields.
using int16 = std::int16_t;
using int32 = std::int32_t;

// The usual decimal conversion: leading blanks skipped, an optional sign, digits with
// an optional decimal point; stops at the first character that does not fit; empty or
// non-numeric text gives 0.
double TextToNumber(std::string_view text);

// The nearest whole number, a half to the even neighbour.
long RoundHalfEven(double value);

// A computed value stored in an integer field: rounded (halves to even) and kept in
// the field's range.
template <typename Int>
Int RoundToRange(double value) {
  // nearbyint follows the default rounding mode, which rounds halves to even.
  const double rounded = std::nearbyint(value);
  constexpr double lowest = std::numeric_limits<Int>::min();
  constexpr double highest = std::numeric_limits<Int>::max();
  if (rounded < lowest) return std::numeric_limits<Int>::min();
  if (rounded > highest) return std::numeric_limits<Int>::max();
  return static_cast<Int>(rounded);
}

// TextToNumber rounded to the nearest integer (halves to even) and kept in range.
int16 TextToInt16(std::string_view text);
int32 TextToInt32(std::string_view text);
int16 NumberToInt16(double value);
int32 NumberToInt32(double value);

// What the trims remove: by default blanks and tabs; the fixed-width record fields pad
// with spaces only, and a tab there is part of the text.
inline constexpr std::string_view kBlanksAndTabs = " \t";
inline constexpr std::string_view kSpaces = " ";
std::string Trim(std::string_view text, std::string_view blanks = kBlanksAndTabs);
std::string TrimLeft(std::string_view text, std::string_view blanks = kBlanksAndTabs);
std::string TrimRight(std::string_view text, std::string_view blanks = kBlanksAndTabs);
// TrimRight without a copy: a view into `text`.
std::string_view TrimRightView(std::string_view text, std::string_view blanks = kBlanksAndTabs);

// Letters a-z and A-Z only: the door's texts are CP437 bytes, not the locale's.
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);

// The blanks that centre `length` characters on a line `width` wide: (width - length)
// / 2, a half to the even neighbour; none when the text fills the line.
std::size_t CentringIndent(std::size_t length, std::size_t width = 80);

// The lines of a text, without their CR LF or LF ends; a last line without an end
// still counts, and a text that ends with its line end has no empty line after it.
std::vector<std::string_view> SplitLines(std::string_view text);

// Names are data, never terminal commands. A drop file can carry anything a caller
// managed to put into their name on the board (ESC sequences that clear or recolour
// every screen showing the pyramid, a bare CR that forges a line in the activity log),
// so wherever such text enters (the caller record, the roster, the questions) every
// control character (below 32, and 127) becomes a blank. So does 255: it is telnet's
// command byte, which a board relaying the door's output as it is would hand the
// caller's client as a command (eating the byte after it), and in CP437 it is only a
// non-breaking blank. The other bytes from 128 up are CP437 letters and drawing
// characters and are kept.
// Inline: a long standings list asks it of every character of every name.
inline bool IsControlCharacter(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 32 || byte == 127 || byte == 255;
}
// `text` with each control character turned into a blank.
std::string BlankControlCharacters(std::string_view text);
void BlankControlCharactersInPlace(std::string& text);

}  // namespace trivarch
