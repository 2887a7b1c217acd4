/*
 * Walks one position, pos_, forward through text held in memory. ReadLine and ReadItem share it,
 * so calls can be mixed and each goes on where the last stopped. Both find a line end with
 * AtLineEnd and step over it with SkipLineEnd.
 */
#include "platform/text_reader.h"

namespace trivarch {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

void TextReader::DropEndOfFileMark() {
  while (!text_.empty() && text_.back() == '\x1a') text_.pop_back();
}

bool TextReader::AtLineEnd() const {
  if (pos_ >= text_.size()) return true;
  if (text_[pos_] == '\n') return true;
  // A CR counts only before LF or as the last byte; elsewhere it is text.
  return text_[pos_] == '\r' && (pos_ + 1 == text_.size() || text_[pos_ + 1] == '\n');
}

void TextReader::SkipLineEnd() {
  if (pos_ < text_.size() && text_[pos_] == '\r') ++pos_;
  if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
}

void TextReader::SkipBlanks() {
  while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
}

int TextReader::LineNumber() const {
  int line = 1;
  for (std::size_t i = 0; i < pos_ && i < text_.size(); ++i) line += text_[i] == '\n';
  return line;
}

std::string TextReader::ReadLine() {
  std::size_t start = pos_;
  while (!AtLineEnd()) ++pos_;
  std::string line = text_.substr(start, pos_ - start);
  SkipLineEnd();
  return line;
}

std::string TextReader::ReadItem() {
  if (AtEnd()) return {};
  SkipBlanks();
  std::string item;
  if (pos_ < text_.size() && text_[pos_] == '"') {
    ++pos_;
    while (!AtLineEnd() && text_[pos_] != '"') item += text_[pos_++];
    // Whatever follows the closing quote, up to the comma, is not part of the item.
    while (!AtLineEnd() && text_[pos_] != ',') ++pos_;
  } else {
    while (!AtLineEnd() && text_[pos_] != ',') item += text_[pos_++];
    while (!item.empty() && IsBlank(item.back())) item.pop_back();
  }
  // Taking the comma leaves the position on the same line, so "a," before a line end yields "a"
  // and then an empty item.
  if (pos_ < text_.size() && text_[pos_] == ',') {
    ++pos_;
  } else {
    SkipLineEnd();
  }
  return item;
}

}  // namespace trivarch
