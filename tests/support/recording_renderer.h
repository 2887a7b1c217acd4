// A renderer that keeps every picture it was given, for tests of what the sysop's
// terminal shows (as opposed to what the console grid holds).
#pragma once

#include <string>
#include <vector>

#include "platform/console.h"

namespace trivarch::testing {

struct Picture {
  ScreenCells cells;
  int cursorRow, cursorCol;
  bool cursorVisible;

  std::string RowText(int row) const {
    std::string text;
    for (int col = 1; col <= kScreenCols; ++col)
      text.push_back(static_cast<char>(cells[(row - 1) * kScreenCols + (col - 1)].ch));
    return text;
  }
  bool Shows(const std::string& text) const {
    for (int row = 1; row <= kScreenRows; ++row) {
      if (RowText(row).find(text) != std::string::npos) return true;
    }
    return false;
  }
  bool Blank() const {
    for (const Cell& cell : cells) {
      if (cell != Cell{' ', Attr(7, 0)}) return false;
    }
    return true;
  }
};

struct RecordingRenderer : Renderer {
  void Present(const Frame& frame) override {
    pictures.push_back({frame.cells, frame.cursorRow, frame.cursorCol, frame.cursorVisible});
  }
  void Suspend() override { ++suspends; }
  void Resume() override { ++resumes; }

  const Picture& last() const { return pictures.back(); }
  bool EverShowed(const std::string& text) const {
    for (const Picture& picture : pictures) {
      if (picture.Shows(text)) return true;
    }
    return false;
  }

  std::vector<Picture> pictures;
  int suspends = 0, resumes = 0;
};

}  // namespace trivarch::testing
