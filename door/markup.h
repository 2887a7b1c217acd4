// The colour mark-up of the door's texts: a span character, the text, the same character
// again ("@" bright cyan, "^" bright red, "|" bright magenta, "{" yellow, "}" bright
// white, "~" bright blue, "`" bright green), with "*" in front for the dim colour and
// "%" for blink. Turned here into ANSI colour sequences.
#pragma once

#include <string>
#include <string_view>

namespace trivarch {

// ESC[i;3f;4bm as two halves; bright white on black for every colour when the caller
// takes no colour.
struct AnsiColourParts {
  std::string fg, bg;
  std::string Joined() const { return fg + bg; }
};
AnsiColourParts AnsiColourOf(int fg, int bg, bool colourAllowed);

// Makes the colour sequence at the start of `sequence` blink: for a bright colour a
// blinking copy goes behind it (so bold survives), otherwise its intensity digit
// becomes 5.
void ApplyBlink(std::string& sequence, int colour);

// The text with its mark-up interpreted: `coloured` is what an ANSI colour terminal
// gets (starting with the call's own colour), `plain` the visible characters alone.
struct MarkedUpText {
  std::string coloured;
  std::string plain;
};
MarkedUpText InterpretMarkup(std::string_view text, int fg, int bg, bool blink, bool markup,
                             bool colourAllowed);

}  // namespace trivarch
