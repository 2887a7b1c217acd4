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

void AppendHidden(Pieces& out, std::string_view sequence) {
  for (char c : sequence) out.push_back({c, false});
}

bool IsVisibleChar(const Pieces& pieces, std::size_t at, char want) {
  return pieces[at].visible && pieces[at].ch == want;
}

// What stands in front of a span character: "*" dims the span's colour, "%" makes it
// blink, the two in either order.
struct SpanPrefix {
  bool dim = false;
  bool blinks = false;
  std::size_t length = 0;
};

SpanPrefix PrefixBefore(const Pieces& pieces, std::size_t open) {
  if (open >= 2 &&
      ((IsVisibleChar(pieces, open - 2, '%') && IsVisibleChar(pieces, open - 1, '*')) ||
       (IsVisibleChar(pieces, open - 2, '*') && IsVisibleChar(pieces, open - 1, '%')))) {
    return {.dim = true, .blinks = true, .length = 2};
  }
  if (open >= 1 && IsVisibleChar(pieces, open - 1, '*')) return {.dim = true, .length = 1};
  if (open >= 1 && IsVisibleChar(pieces, open - 1, '%')) return {.blinks = true, .length = 1};
  return {};
}

// The pieces with the span from `open` to `close` (its prefix starting at `headEnd`)
// replaced by its text between the span's colour and the call's own colour again.
Pieces WithSpanColoured(const Pieces& pieces, std::size_t headEnd, std::size_t open,
                        std::size_t close, const std::string& spanLead,
                        const std::string& tailLead) {
  const std::string reset = std::string(1, kEsc) + "[0m";
  const auto at = [&](std::size_t index) {
    return pieces.begin() + static_cast<std::ptrdiff_t>(index);
  };
  Pieces next(pieces.begin(), at(headEnd));
  AppendHidden(next, reset);
  AppendHidden(next, spanLead);
  next.insert(next.end(), at(open + 1), at(close));
  AppendHidden(next, reset);
  AppendHidden(next, tailLead);
  next.insert(next.end(), at(close + 1), pieces.end());
  return next;
}

// Interprets every span of the pieces; `lead` is the call's own colour, which the text
// after a span goes back to.
void ColourSpans(Pieces& pieces, const std::string& lead, int bg, bool colourAllowed) {
  // Positions are 0-based; after a span the walk resumes one past where its prefix began.
  std::size_t open = 0;
  while (open < pieces.size()) {
    const char spanChar = pieces[open].ch;
    if (!pieces[open].visible || SpanColour(spanChar) < 0) {
      ++open;
      continue;
    }
    std::size_t close = open + 1;
    while (close < pieces.size() && !IsVisibleChar(pieces, close, spanChar)) ++close;
    if (close >= pieces.size()) {
      ++open;  // no partner: an ordinary character
      continue;
    }
    const SpanPrefix prefix = PrefixBefore(pieces, open);
    const int colour = SpanColour(spanChar) - (prefix.dim ? 8 : 0);
    std::string spanLead = AnsiColourOf(colour, bg, colourAllowed).Joined();
    if (prefix.blinks) ApplyBlink(spanLead, colour);
    const std::size_t headEnd = open - prefix.length;
    pieces = WithSpanColoured(pieces, headEnd, open, close, spanLead, lead);
    open = headEnd + 1;
  }
}

}  // namespace

AnsiColourParts AnsiColourOf(int fg, int bg, bool colourAllowed) {
  static constexpr const char* kFg[16] = {
      "[0;30;", "[0;34;", "[0;32;", "[0;36;", "[0;31;", "[0;35;", "[0;33;", "[0;37;",
      "[1;30;", "[1;34;", "[1;32;", "[1;36;", "[1;31;", "[1;35;", "[1;33;", "[1;37;"};
  static constexpr const char* kBg[8] = {"40m", "44m", "42m", "46m", "41m", "45m", "43m", "47m"};
  if (!colourAllowed) return {std::string(1, kEsc) + "[1;37;", "40m"};
  const char* fgPart = fg >= 0 && fg <= 15 ? kFg[fg] : kFg[15];
  const char* bgPart = bg >= 1 && bg <= 7 ? kBg[bg] : kBg[0];
  return {std::string(1, kEsc) + fgPart, bgPart};
}

void ApplyBlink(std::string& sequence, int colour) {
  if (sequence.size() < 10) return;
  if (colour > 7) {
    std::string copy = sequence.substr(0, 10);
    copy[2] = '5';
    sequence.insert(10, copy);
  } else {
    sequence[2] = '5';
  }
}

MarkedUpText InterpretMarkup(std::string_view text, int fg, int bg, bool blink, bool markup,
                             bool colourAllowed) {
  std::string lead = AnsiColourOf(fg, bg, colourAllowed).Joined();
  if (blink) ApplyBlink(lead, fg);

  Pieces pieces;
  AppendHidden(pieces, lead);
  for (char c : text) pieces.push_back({c, true});
  if (markup) ColourSpans(pieces, lead, bg, colourAllowed);

  MarkedUpText out;
  for (const Piece& piece : pieces) {
    out.coloured.push_back(piece.ch);
    if (piece.visible) out.plain.push_back(piece.ch);
  }
  return out;
}

}  // namespace trivarch
