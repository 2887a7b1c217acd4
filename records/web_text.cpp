/*
 * Converts roster names to UTF-8 and escapes text for HTML or JSON, byte by byte, which leaves
 * multi-byte characters whole because all their bytes are 0x80 or above.
 */
#include "records/web_text.h"

#include <cstdio>

#include "platform/text.h"
#include "platform/utf8_line.h"

namespace trivarch {

std::string ShownName(std::string_view cp437) {
  // Blanking comes before trimming, so control characters at the end of a name are dropped too.
  return Cp437ToUtf8(TrimRight(BlankControlCharacters(cp437), kSpaces));
}

std::string HtmlEscaped(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (const char c : utf8) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string JsonQuoted(std::string_view utf8) {
  std::string out = "\"";
  out.reserve(utf8.size() + 2);
  for (const char c : utf8) {
    // Plain char may be signed, and a negative byte would wrongly pass the test for control
    // characters.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || c == '<' || c == '>' || c == '&' || byte == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  out += '"';
  return out;
}

}  // namespace trivarch
