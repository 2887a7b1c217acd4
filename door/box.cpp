// DrawBox: a framed box with an optional title and a shadow that is read back from the
// local screen, so it dims whatever lies under it.
#include <algorithm>

#include "door/door.h"

namespace trivarch {

namespace {

struct BoxChars {
  unsigned char topLeft, topRight, bottomLeft, bottomRight, vertical, horizontal, titleLeft,
      titleRight;
};

BoxChars CharsOf(int style) {
  switch (style) {
    case 1:
      return {218, 191, 192, 217, 179, 196, 180, 195};
    case 2:
      return {201, 187, 200, 188, 186, 205, 181, 198};
    case 3:
      return {214, 183, 211, 189, 186, 196, 180, 195};
    case 4:
      return {213, 184, 212, 190, 179, 205, 181, 198};
    default:
      return {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  }
}

std::string Repeat(unsigned char c, int n) {
  return n > 0 ? std::string(n, static_cast<char>(c)) : "";
}

}  // namespace

void Door::DrawBox(const BoxOptions& b) {
  const BoxChars c = CharsOf(b.style);
  const int width = b.right - b.left - 1;
  std::string title = b.title;
  if (static_cast<int>(title.size()) > width - 4) title.clear();
  const bool filling = b.fillFg != 0 || b.fillBg != 0;
  const bool shadow = b.shadowBg >= 0 && b.shadowBg <= 7;
  const PrintOptions frame{.fg = b.frameFg, .bg = b.frameBg};
  auto at = [&](int row, int col) {
    PrintOptions o = frame;
    o.row = row;
    o.col = col;
    return o;
  };

  // The shadow re-shows the characters now on the local screen, each piece in one dim
  // colour taken from the last character read.
  auto shade = [&](int row, int fromCol, int toCol) {
    if (row > 23 || fromCol > 80)
      return;  // nothing is read past the screen or drawn on the status rows
    Console& con = services_.console;
    std::string text;
    int fg = 0;
    for (int col = fromCol; col <= std::min(toCol, 80); ++col) {
      const Cell cell = con.At(row, col);
      text.push_back(static_cast<char>(cell.ch));
      fg = cell.attr & 15;
    }
    DoorPrint(text, {.fg = fg >= 9 ? fg - 8 : 8, .bg = b.shadowBg, .row = row, .col = fromCol});
  };

  if (!title.empty()) {
    const std::string t = " " + title + " ";
    const int spare = width - static_cast<int>(t.size());
    const int u = spare / 2 - 1;
    DoorPrint(std::string(1, static_cast<char>(c.topLeft)) + Repeat(c.horizontal, u) +
                  static_cast<char>(c.titleLeft),
              at(b.top, b.left));
    DoorPrint(t, {.fg = b.titleFg, .bg = b.titleBg});
    DoorPrint(std::string(1, static_cast<char>(c.titleRight)) +
                  Repeat(c.horizontal, spare % 2 != 0 ? u + 1 : u) + static_cast<char>(c.topRight),
              frame);
  } else {
    DoorPrint(std::string(1, static_cast<char>(c.topLeft)) + Repeat(c.horizontal, width) +
                  static_cast<char>(c.topRight),
              at(b.top, b.left));
  }
  for (int row = b.top + 1; row <= b.bottom - 1; ++row) {
    DoorPrint(std::string(1, static_cast<char>(c.vertical)), at(row, b.left));
    if (filling) {
      DoorPrint(Repeat(static_cast<unsigned char>(b.fillChar), width),
                {.fg = b.fillFg, .bg = b.fillBg});
    }
    DoorPrint(std::string(1, static_cast<char>(c.vertical)), at(row, b.right));
    if (shadow) shade(row, b.right + 1, b.right + 2);
  }
  DoorPrint(std::string(1, static_cast<char>(c.bottomLeft)) + Repeat(c.horizontal, width) +
                static_cast<char>(c.bottomRight),
            at(b.bottom, b.left));
  if (shadow) {
    shade(b.bottom, b.right + 1, b.right + 2);
    shade(b.bottom + 1, b.left + 2, b.right + 2);
  }
  if (filling) services_.console.SetTextAttr(Attr(b.fillFg, b.fillBg));
}

}  // namespace trivarch
