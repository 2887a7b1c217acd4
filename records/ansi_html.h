// A screen drawn with ANSI colour and CP437 (a bulletin as a caller's terminal shows
// it) as an HTML block: the bytes are played into an 80 x 25 console, and its cells come
// out as runs of text in the PC's 16 colours, CP437 glyphs as UTF-8, blink included.
#pragma once

#include <string>
#include <string_view>

namespace trivarch {

// A <pre class="ansi"> block of the rows the bytes drew (down to the last row that is
// not blank), one line per screen row.
std::string AnsiScreenHtml(std::string_view ansiBytes);

// The style sheet the block needs: the 80-column cell grid, the 16 foreground and 8
// background colours, and the blink.
std::string_view AnsiScreenCss();

}  // namespace trivarch
