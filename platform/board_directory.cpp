/*
 * Builds paths by joining strings: the constructor trims the directory, PathOf prefixes it to
 * relative names, and OfFile passes a file's directory part through PathOf before making a new
 * value from it.
 */
#include "platform/board_directory.h"

#include "platform/dos_files.h"

namespace trivarch {

namespace {

bool IsAbsolute(std::string_view name) {
  return !name.empty() && (name.front() == '/' || name.front() == '\\');
}

}  // namespace

// Stops at one character so that the root "/" survives.
BoardDirectory::BoardDirectory(std::string dir) : dir_(std::move(dir)) {
  while (dir_.size() > 1 && dir_.back() == '/') dir_.pop_back();
}

BoardDirectory BoardDirectory::WorkingDirectory() {
  return BoardDirectory(LexicallyNormalPath(AbsoluteDosPath(".")));
}

BoardDirectory BoardDirectory::OfFile(std::string_view path) const {
  const std::string dir = DirectoryOf(path);
  if (dir.empty()) return *this;
  return BoardDirectory(LexicallyNormalPath(AbsoluteDosPath(PathOf(dir))));
}

std::string BoardDirectory::PathOf(std::string_view name) const {
  if (dir_.empty() || name.empty() || IsAbsolute(name)) return std::string(name);
  std::string path = dir_;
  // Once trimmed, only the root ends in a slash.
  if (path.back() != '/') path += '/';
  return path.append(name);
}

}  // namespace trivarch
