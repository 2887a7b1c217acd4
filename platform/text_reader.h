// Reading a configuration-style text file in order: whole lines (as the door's own
// lines are read) or comma-separated items (as the game's settings, "catdesc.dat" and
// "qpath" are read). An item skips leading blanks, ends at a comma or the end of the
// line, loses trailing blanks, and may be put in double quotes to hold commas.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace trivarch {

class TextReader {
 public:
  TextReader() = default;
  // A Ctrl-Z that a DOS editor left after the last line ends the text.
  explicit TextReader(std::string content) : text_(std::move(content)) { DropEndOfFileMark(); }

  bool AtEnd() const { return pos_ >= text_.size(); }
  // The next line without its CR LF / LF; empty at the end.
  std::string ReadLine();
  // The next comma-separated item; empty at the end.
  std::string ReadItem();
  // The number of the line the next read starts on, counted from 1.
  int LineNumber() const;

 private:
  void SkipLineEnd();
  void SkipBlanks();
  bool AtLineEnd() const;
  void DropEndOfFileMark();
  std::string text_;
  std::size_t pos_ = 0;
};

}  // namespace trivarch
