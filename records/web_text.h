// Roster texts on their way to the board's web site: CP437 names made UTF-8, and any
// text escaped for the HTML or JSON it goes into. A name is whatever a caller managed
// to put into it on the board, so it is never markup or script on a page.
#pragma once

#include <string>
#include <string_view>

namespace trivarch {

// A roster name as the bulletins show it (control characters blanked, trailing blanks
// dropped), in UTF-8.
std::string ShownName(std::string_view cp437);

// UTF-8 text for HTML content or a quoted attribute value: & < > " ' as references.
std::string HtmlEscaped(std::string_view utf8);

// UTF-8 text as a JSON string, quotes included: " \ and the control characters escaped,
// and < > & as \u escapes too, so the text stays inert wherever the JSON is pasted.
std::string JsonQuoted(std::string_view utf8);

}  // namespace trivarch
