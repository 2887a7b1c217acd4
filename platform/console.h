// The sysop's local screen: an 80 x 25 grid of CP437 characters with PC colour
// attributes, fed by an ANSI interpreter the way DOS's console driver was. The grid is
// the truth (screen saves, box shadows and the tests read it back); a Renderer mirrors
// it onto a real terminal when there is one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ansi_parser.h"

namespace trivarch {

// One screen cell. attr = background x 16 + foreground, plus 128 when it blinks.
struct Cell {
  unsigned char ch = ' ';
  unsigned char attr = 0x07;
  bool operator==(const Cell&) const = default;
};

inline constexpr std::uint8_t Attr(int fg, int bg, bool blink = false) {
  return static_cast<std::uint8_t>(((bg & 7) << 4) | (fg & 15) | (blink ? 0x80 : 0));
}

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenCols = 80;
using ScreenCells = std::array<Cell, std::size_t{kScreenRows} * kScreenCols>;

// What a renderer is given to show: the 80 x 25 cells and the cursor (1-based).
struct Frame {
  const ScreenCells& cells;
  int cursorRow = 1, cursorCol = 1;
  bool cursorVisible = true;
  Cell At(int row, int col) const { return cells[(row - 1) * kScreenCols + (col - 1)]; }
};

// Shows the grid to a person. Present is called when the door is about to wait, so a
// burst of output costs one repaint.
class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual void Present(const Frame& frame) = 0;
  // Gives the terminal back (the sysop's shell) and takes it again.
  virtual void Suspend() {}
  virtual void Resume() {}
};

class Console : private AnsiHandler {
 public:
  static constexpr int kRows = kScreenRows;
  static constexpr int kCols = kScreenCols;
  using Screen = ScreenCells;

  Console();

  // Bytes through the ANSI interpreter, at the cursor, within the text window: SGR
  // 0/1/5/7/30-37/40-47, CUP (f, H), ED 2J, EL K, CUU/CUD/CUF/CUB, s/u, CR, LF, BS, BEL,
  // FF. Text that passes the window's last row scrolls the window.
  void Write(std::string_view bytes);
  // A line end through the console: CR LF.
  void NewLine() { Write("\r\n"); }

  // Cursor, 1-based screen coordinates.
  void GotoRowCol(int row, int col);
  int cursorRow() const { return row_; }
  int cursorCol() const { return col_; }
  void SetCursorVisible(bool visible) {
    cursorVisible_ = visible;
    dirty_ = true;
  }
  bool cursorVisible() const { return cursorVisible_; }

  // The text window (rows top..bottom), where Write goes and scrolls: 1-23 while the
  // status line is up, 1-25 while it is drawn.
  void SetWindow(int top, int bottom);

  // The colour plain text is written in (the console's "text colour").
  void SetTextAttr(std::uint8_t attr) { attr_ = attr; }
  std::uint8_t textAttr() const { return attr_; }

  // Direct video writes: characters straight into cells, no cursor, no window.
  void PutText(int row, int col, std::string_view text, std::uint8_t attr);
  void PutCell(int row, int col, Cell cell);
  // Clears the text window in `attr` and homes the cursor to its top left.
  void ClearWindow(std::uint8_t attr);
  // Clears rows top..bottom of the whole screen in `attr`.
  void ClearRows(int top, int bottom, std::uint8_t attr);

  Cell At(int row, int col) const;
  // The characters of one row as CP437 bytes (80 of them), for reading back.
  std::string RowText(int row) const;
  Screen Save() const { return cells_; }

  void AttachRenderer(Renderer* renderer) {
    renderer_ = renderer;
    blankPresented_ = false;
    dirty_ = true;
  }
  Renderer* renderer() const { return renderer_; }
  // Hands the grid to the renderer if anything changed since the last time.
  void Present();

  // The sysop's switch of the local display. While it is off the renderer shows a
  // blank screen (7 on 0, no cursor), but the grid goes on following the call, so that
  // switching it on again shows the caller's screen as it is now.
  void SetShown(bool shown) {
    if (shown != shown_) dirty_ = true;
    shown_ = shown;
  }
  bool shown() const { return shown_; }

 private:
  // AnsiHandler
  void Print(unsigned char ch) override;
  void Control(unsigned char ch) override;
  void Csi(char final, std::span<const int> params) override;

  Cell& CellAt(int row, int col) { return cells_[(row - 1) * kCols + (col - 1)]; }
  void ScrollWindowUp();
  void LineFeed();
  void SelectGraphicRendition(std::span<const int> params);
  void MoveCursor(int row, int col);

  Screen cells_{};
  AnsiParser parser_;
  int row_ = 1, col_ = 1;
  // A character printed in column 80 leaves the cursor there; the wrap to the next row
  // waits for the next character, so a full last row does not scroll the window.
  bool wrapPending_ = false;
  int savedRow_ = 1, savedCol_ = 1;
  int top_ = 1, bottom_ = kRows;
  std::uint8_t attr_ = 0x07;
  bool cursorVisible_ = true;
  bool dirty_ = true;
  bool shown_ = true;
  bool blankPresented_ = false;  // while not shown: the renderer has its blank screen
  Renderer* renderer_ = nullptr;
};

}  // namespace trivarch
