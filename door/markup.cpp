#include "door/markup.h"

#include <vector>

namespace trivarch {

namespace {

constexpr char kEsc = 27;

int SpanColour(char c) {
  switch (c) {
    case '@':
      return 11;
    case '^':
      return 12;
    case '|':
      return 13;
    case '{':
      return 14;
    case '}':
      return 15;
    case '~':
      return 9;
    case '`':
      return 10;
    default:
      return -1;
  }
}

// A character of the text being marked up, remembering whether the caller sees it
// (text) or it is part of an inserted colour sequence.
struct Piece {
  char ch;
  bool visible;
};
using Pieces = std::vector<Piece>;

void AppendHidden(Pieces& out, std::string_view s) {
  for (char c : s) out.push_back({c, false});
}

}  // namespace

AnsiColourParts AnsiColourOf(int fg, int bg, bool colourAllowed) {
  static constexpr const char* kFg[16] = {
      "[0;30;", "[0;34;", "[0;32;", "[0;36;", "[0;31;", "[0;35;", "[0;33;", "[0;37;",
      "[1;30;", "[1;34;", "[1;32;", "[1;36;", "[1;31;", "[1;35;", "[1;33;", "[1;37;"};
  static constexpr const char* kBg[8] = {"40m", "44m", "42m", "46m", "41m", "45m", "43m", "47m"};
  if (!colourAllowed) return {std::string(1, kEsc) + "[1;37;", "40m"};
  const char* f = fg >= 0 && fg <= 15 ? kFg[fg] : kFg[15];
  const char* b = bg >= 1 && bg <= 7 ? kBg[bg] : kBg[0];
  return {std::string(1, kEsc) + f, b};
}

void ApplyBlink(std::string& s, int colour) {
  if (s.size() < 10) return;
  if (colour > 7) {
    std::string copy = s.substr(0, 10);
    copy[2] = '5';
    s.insert(10, copy);
  } else {
    s[2] = '5';
  }
}

MarkedUpText InterpretMarkup(std::string_view text, int fg, int bg, bool blink, bool markup,
                             bool colourAllowed) {
  std::string base = AnsiColourOf(fg, bg, colourAllowed).Joined();
  std::string lead = base;
  if (blink) ApplyBlink(lead, fg);

  Pieces w;
  AppendHidden(w, lead);
  for (char c : text) w.push_back({c, true});

  if (markup) {
    // g and e are 0-based here; the walk resumes one past the opening position.
    std::size_t g = 0;
    while (g < w.size()) {
      const char c = w[g].ch;
      if (!w[g].visible || SpanColour(c) < 0) {
        ++g;
        continue;
      }
      std::size_t e = g + 1;
      while (e < w.size() && !(w[e].visible && w[e].ch == c)) ++e;
      if (e >= w.size()) {
        ++g;  // no partner: an ordinary character
        continue;
      }
      int k = SpanColour(c);
      bool spanBlinks = false;
      std::size_t headEnd = g;  // W up to (not including) the prefix
      auto isVisibleChar = [&](std::size_t i, char want) {
        return w[i].visible && w[i].ch == want;
      };
      if (g >= 2 && ((isVisibleChar(g - 2, '%') && isVisibleChar(g - 1, '*')) ||
                     (isVisibleChar(g - 2, '*') && isVisibleChar(g - 1, '%')))) {
        k -= 8;
        spanBlinks = true;
        headEnd = g - 2;
      } else if (g >= 1 && isVisibleChar(g - 1, '*')) {
        k -= 8;
        headEnd = g - 1;
      } else if (g >= 1 && isVisibleChar(g - 1, '%')) {
        spanBlinks = true;
        headEnd = g - 1;
      }

      std::string spanLead = AnsiColourOf(k, bg, colourAllowed).Joined();
      if (spanBlinks) ApplyBlink(spanLead, k);
      std::string tailLead = base;
      if (blink) ApplyBlink(tailLead, fg);
      const std::string reset = std::string(1, kEsc) + "[0m";

      Pieces next(w.begin(), w.begin() + static_cast<std::ptrdiff_t>(headEnd));
      AppendHidden(next, reset);
      AppendHidden(next, spanLead);
      next.insert(next.end(), w.begin() + static_cast<std::ptrdiff_t>(g + 1),
                  w.begin() + static_cast<std::ptrdiff_t>(e));
      AppendHidden(next, reset);
      AppendHidden(next, tailLead);
      next.insert(next.end(), w.begin() + static_cast<std::ptrdiff_t>(e + 1), w.end());
      w = std::move(next);
      g = headEnd + 1;
    }
  }

  MarkedUpText out;
  for (const Piece& p : w) {
    out.coloured.push_back(p.ch);
    if (p.visible) out.plain.push_back(p.ch);
  }
  return out;
}

}  // namespace trivarch
