// DrawBox: a framed box with an optional title and a shadow that is read back from the
// local screen, so it dims whatever lies under it.
#include <algorithm>

#include "door/door_output.h"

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

std::string Repeat(unsigned char ch, int count) {
  return count > 0 ? std::string(count, static_cast<char>(ch)) : "";
}

std::string Edge(unsigned char left, const std::string& middle, unsigned char right) {
  return static_cast<char>(left) + middle + static_cast<char>(right);
}

PrintOptions FrameAt(const BoxOptions& box, int row, int col) {
  return {.fg = box.frameFg, .bg = box.frameBg, .row = row, .col = col};
}

// The shadow re-shows the characters now on the local screen, each piece in one dim
// colour taken from the last character read.
void Shade(DoorOutput& out, int row, int fromCol, int toCol, int shadowBg) {
  if (row > 23 || fromCol > 80)
    return;  // nothing is read past the screen or drawn on the status rows
  std::string text;
  int fg = 0;
  for (int col = fromCol; col <= std::min(toCol, 80); ++col) {
    const Cell cell = out.console().At(row, col);
    text.push_back(static_cast<char>(cell.ch));
    fg = cell.attr & 15;
  }
  out.DoorPrint(text, {.fg = fg >= 9 ? fg - 8 : 8, .bg = shadowBg, .row = row, .col = fromCol});
}

// The top edge, with the title set in its middle when there is one.
void DrawTopEdge(DoorOutput& out, const BoxOptions& box, const BoxChars& chars,
                 const std::string& title) {
  const int width = box.right - box.left - 1;
  if (title.empty()) {
    out.DoorPrint(Edge(chars.topLeft, Repeat(chars.horizontal, width), chars.topRight),
                  FrameAt(box, box.top, box.left));
    return;
  }
  const std::string framedTitle = " " + title + " ";
  const int spare = width - static_cast<int>(framedTitle.size());
  const int leftRun = spare / 2 - 1;
  const int rightRun = spare % 2 != 0 ? leftRun + 1 : leftRun;
  out.DoorPrint(Edge(chars.topLeft, Repeat(chars.horizontal, leftRun), chars.titleLeft),
                FrameAt(box, box.top, box.left));
  out.DoorPrint(framedTitle, {.fg = box.titleFg, .bg = box.titleBg});
  out.DoorPrint(Edge(chars.titleRight, Repeat(chars.horizontal, rightRun), chars.topRight),
                {.fg = box.frameFg, .bg = box.frameBg});
}

}  // namespace

void DoorOutput::DrawBox(const BoxOptions& box) {
  const BoxChars chars = CharsOf(box.style);
  const int width = box.right - box.left - 1;
  // A title too long for the frame is left out.
  const std::string title = static_cast<int>(box.title.size()) > width - 4 ? "" : box.title;
  const bool filling = box.fillFg != 0 || box.fillBg != 0;
  const bool shadow = box.shadowBg >= 0 && box.shadowBg <= 7;
  const std::string side(1, static_cast<char>(chars.vertical));

  DrawTopEdge(*this, box, chars, title);
  for (int row = box.top + 1; row <= box.bottom - 1; ++row) {
    DoorPrint(side, FrameAt(box, row, box.left));
    if (filling) {
      DoorPrint(Repeat(static_cast<unsigned char>(box.fillChar), width),
                {.fg = box.fillFg, .bg = box.fillBg});
    }
    DoorPrint(side, FrameAt(box, row, box.right));
    if (shadow) Shade(*this, row, box.right + 1, box.right + 2, box.shadowBg);
  }
  DoorPrint(Edge(chars.bottomLeft, Repeat(chars.horizontal, width), chars.bottomRight),
            FrameAt(box, box.bottom, box.left));
  if (shadow) {
    Shade(*this, box.bottom, box.right + 1, box.right + 2, box.shadowBg);
    Shade(*this, box.bottom + 1, box.left + 2, box.right + 2, box.shadowBg);
  }
  if (filling) console_.SetTextAttr(Attr(box.fillFg, box.fillBg));
}

}  // namespace trivarch
