/*
 * Keeps the screen as a grid of cells and applies to it the byte stream that the parser splits
 * into characters, controls and sequences. Streamed output moves a cursor confined to a window of
 * rows, while direct cell writes ignore both. Changes set a dirty flag, and Present hands a frame
 * to the renderer only when it is set.
 */
#include "platform/console.h"

#include <algorithm>
#include <cstddef>

namespace trivarch {
namespace {

constexpr std::uint8_t kDefaultAttr = 0x07;
// In the attribute byte bits 0-2 are the foreground, 3 bright, 4-6 the background and 7 blink.
constexpr std::uint8_t kBright = 0x08;
constexpr std::uint8_t kBlink = 0x80;

// ANSI numbers its colours red-green-blue from bit 0; the PC's attribute byte has blue
// in bit 0. Index: ANSI colour 0-7, value: PC colour.
constexpr std::uint8_t kPcColourOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// A missing parameter is -1 and takes the fallback, but an explicit 0 is passed through.
int Param(std::span<const int> params, std::size_t index, int fallback) {
  return index < params.size() && params[index] >= 0 ? params[index] : fallback;
}

// Cursor movements treat 0 like a missing count, as terminals do.
int Count(std::span<const int> params) { return std::max(1, Param(params, 0, 1)); }

bool OnScreen(int row, int col) {
  return row >= 1 && row <= Console::kRows && col >= 1 && col <= Console::kCols;
}

}  // namespace

Console::Console() = default;

void Console::Write(std::string_view bytes) { parser_.Feed(bytes, *this); }

void Console::MoveCursor(int row, int col) {
  // Rows are screen rows, held inside the window: with a window of 1 to 24, a move to row 25 ends
  // on 24.
  row_ = std::clamp(row, top_, bottom_);
  col_ = std::clamp(col, 1, kCols);
  // An explicit move cancels the line wrap that a character in column 80 left waiting.
  wrapPending_ = false;
  dirty_ = true;
}

void Console::GotoRowCol(int row, int col) { MoveCursor(row, col); }

void Console::SetWindow(int top, int bottom) {
  top_ = std::clamp(top, 1, kRows);
  bottom_ = std::clamp(bottom, top_, kRows);
  // A cursor outside the new window is pulled to its nearest edge; one inside stays where it is.
  if (row_ < top_ || row_ > bottom_) MoveCursor(row_, col_);
  dirty_ = true;
}

// Leaves the cursor, the current attribute and the window as they are, so it can write between
// streamed output.
void Console::PutText(int row, int col, std::string_view text, std::uint8_t attr) {
  if (!OnScreen(row, col)) return;
  // Like a write into video memory, text that runs past column 80 goes on in the next
  // row; it stops at the end of the screen.
  std::size_t index = static_cast<std::size_t>(row - 1) * kCols + static_cast<std::size_t>(col - 1);
  for (char ch : text) {
    if (index >= cells_.size()) break;
    cells_[index++] = Cell{static_cast<unsigned char>(ch), attr};
  }
  dirty_ = true;
}

void Console::PutCell(int row, int col, Cell cell) {
  if (!OnScreen(row, col)) return;
  CellAt(row, col) = cell;
  dirty_ = true;
}

// The range is cut to the screen, and a top below the bottom clears nothing.
void Console::ClearRows(int top, int bottom, std::uint8_t attr) {
  top = std::max(top, 1);
  bottom = std::min(bottom, kRows);
  for (int row = top; row <= bottom; ++row) {
    for (int col = 1; col <= kCols; ++col) CellAt(row, col) = Cell{' ', attr};
  }
  dirty_ = true;
}

void Console::ClearWindow(std::uint8_t attr) {
  ClearRows(top_, bottom_, attr);
  MoveCursor(top_, 1);
}

Cell Console::At(int row, int col) const {
  if (!OnScreen(row, col)) return Cell{};
  return cells_[(row - 1) * kCols + (col - 1)];
}

std::string Console::RowText(int row) const {
  if (row < 1 || row > kRows) return {};
  std::string text(kCols, ' ');
  for (int col = 1; col <= kCols; ++col) {
    text[col - 1] = static_cast<char>(cells_[(row - 1) * kCols + (col - 1)].ch);
  }
  return text;
}

void Console::Present() {
  // Without a renderer the dirty flag stays set, so the changes are still due when there is one.
  if (renderer_ == nullptr || !dirty_) return;
  static const Screen blank = [] {
    Screen cells;
    cells.fill(Cell{' ', Attr(7, 0)});
    return cells;
  }();
  // While hidden, the renderer gets one blank frame and later writes change only the cells. The
  // next dirty Present with shown_ set draws them and resets blankPresented_.
  if (shown_) {
    renderer_->Present(Frame{cells_, row_, col_, cursorVisible_});
  } else if (!blankPresented_) {
    renderer_->Present(Frame{blank, 1, 1, false});
  }
  blankPresented_ = !shown_;
  dirty_ = false;
}

void Console::ScrollWindowUp() {
  const Screen::iterator first = cells_.begin() + std::ptrdiff_t{top_ - 1} * kCols;
  const Screen::iterator last = cells_.begin() + std::ptrdiff_t{bottom_} * kCols;
  // The ranges overlap, which is fine for a forward move to a lower place. Rows outside the window
  // keep their text, and in a window of one row only the fill has an effect.
  std::move(first + kCols, last, first);
  std::fill(last - kCols, last, Cell{' ', attr_});
  dirty_ = true;
}

// Keeps the column; going to column 1 takes a carriage return.
void Console::LineFeed() {
  if (row_ == bottom_) {
    ScrollWindowUp();
  } else if (row_ < kRows) {
    ++row_;
  }
  wrapPending_ = false;
  dirty_ = true;
}

void Console::Print(unsigned char ch) {
  // The wrap waits for the next character, so a full row of 80 followed by CR LF leaves no empty
  // row, and a character in the bottom right corner does not scroll at once.
  if (wrapPending_) {
    col_ = 1;
    LineFeed();
  }
  CellAt(row_, col_) = Cell{ch, attr_};
  if (col_ == kCols) {
    wrapPending_ = true;
  } else {
    ++col_;
  }
  dirty_ = true;
}

void Console::Control(unsigned char ch) {
  switch (ch) {
    case '\r':
      MoveCursor(row_, 1);
      break;
    case '\n':
      LineFeed();
      break;
    case '\b':
      // Erases nothing, and in column 1 the cursor stays put.
      MoveCursor(row_, col_ - 1);
      break;
    case '\f':
      ClearWindow(attr_);
      break;
    default:  // BEL sounds on the caller's side only.
      break;
  }
}

void Console::Csi(char final, std::span<const int> params) {
  switch (final) {
    case 'm':
      SelectGraphicRendition(params);
      break;
    case 'H':
    case 'f':
      // Missing and 0 both mean 1: ESC[;5H goes to row 1, column 5.
      MoveCursor(std::max(1, Param(params, 0, 1)), std::max(1, Param(params, 1, 1)));
      break;
    case 'A':
      MoveCursor(row_ - Count(params), col_);
      break;
    case 'B':
      MoveCursor(row_ + Count(params), col_);
      break;
    case 'C':
      MoveCursor(row_, col_ + Count(params));
      break;
    case 'D':
      MoveCursor(row_, col_ - Count(params));
      break;
    case 'J':
      // Also takes the cursor to the top left of the window, as ClearWindow does.
      if (Param(params, 0, 0) == 2) ClearWindow(attr_);
      break;
    case 'K':
      for (int col = col_; col <= kCols; ++col) CellAt(row_, col) = Cell{' ', attr_};
      dirty_ = true;
      break;
    case 's':
      savedRow_ = row_;
      savedCol_ = col_;
      break;
    case 'u':
      // Goes through MoveCursor, so a position saved under another window is fitted to the present
      // one.
      MoveCursor(savedRow_, savedCol_);
      break;
    default:  // Device status requests and the like are for the caller's terminal.
      break;
  }
}

void Console::SelectGraphicRendition(std::span<const int> params) {
  if (params.empty()) {
    attr_ = kDefaultAttr;
    return;
  }
  // Codes build on each other from left to right: 0;1;33;44 takes the attribute through 07, 0F and
  // 0E to 1E hex.
  for (int param : params) {
    // A missing parameter arrives as -1 and resets like 0.
    if (param <= 0) {
      attr_ = kDefaultAttr;
    } else if (param == 1) {
      attr_ |= kBright;
    } else if (param == 5) {
      attr_ |= kBlink;
    } else if (param == 7) {
      const int fg = attr_ & 0x07;
      const int bg = (attr_ >> 4) & 0x07;
      // Swaps the two colours but leaves bright and blink in place: 1E hex becomes 69 hex.
      attr_ = static_cast<std::uint8_t>((attr_ & (kBright | kBlink)) | (fg << 4) | bg);
    } else if (param >= 30 && param <= 37) {
      attr_ = static_cast<std::uint8_t>((attr_ & ~0x07) | kPcColourOfAnsi[param - 30]);
    } else if (param >= 40 && param <= 47) {
      attr_ = static_cast<std::uint8_t>((attr_ & ~0x70) | (kPcColourOfAnsi[param - 40] << 4));
    }
  }
}

}  // namespace trivarch
