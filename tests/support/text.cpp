/*
 * Plain string helpers for checking door output and building line-based files. They keep no state
 * and return new values, so they can be called in any order.
 */
#include "tests/support/text.h"

#include <cstdio>

namespace trivarch::testing {

std::string WithoutAnsi(std::string_view bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // An ESC without a following '[' is kept as ordinary text.
    if (bytes[i] != '\x1b' || i + 1 >= bytes.size() || bytes[i + 1] != '[') {
      text += bytes[i];
      continue;
    }
    // A control sequence runs from ESC [ to its final byte, '@' to '~'.
    i += 2;
    while (i < bytes.size() && !(bytes[i] >= '@' && bytes[i] <= '~')) ++i;
  }
  return text;
}

// `what` must not be empty, or the search would never advance. AA is found once in AAA.
int Occurrences(std::string_view text, std::string_view what) {
  int count = 0;
  for (auto at = text.find(what); at != std::string_view::npos;
       at = text.find(what, at + what.size())) {
    ++count;
  }
  return count;
}

bool Contains(std::string_view text, std::string_view what) {
  return text.find(what) != std::string_view::npos;
}

std::string Repeated(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// `end` must not be empty. With CR LF, "a\r\n\r\nb" gives a, an empty line and b, while "a\r\n"
// gives just a.
std::vector<std::string> SplitLines(const std::string& text, const std::string& end) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from < text.size()) {
    const auto at = text.find(end, from);
    if (at == std::string::npos) {
      lines.push_back(text.substr(from));
      break;
    }
    lines.push_back(text.substr(from, at - from));
    from = at + end.size();
  }
  return lines;
}

std::string JoinLines(const std::vector<std::string>& lines, const std::string& end) {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

bool AllLinesEndCrLf(const std::string& text) {
  // Empty text fails here too.
  if (text.size() < 2 || text.substr(text.size() - 2) != "\r\n") return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
    if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) return false;
  }
  return true;
}

std::string Printable(std::string_view bytes) {
  std::string out;
  // Unsigned, so that a byte such as 0x80 prints as \x80 rather than as a sign-extended number.
  for (const unsigned char c : bytes) {
    if (c == 27) {
      out += "\\e";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      // Adds a real line break after the visible \n, so the message keeps the shape of the text.
      out += "\\n\n";
    } else if (c < 32 || c >= 127) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace trivarch::testing
