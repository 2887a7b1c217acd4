// Where a file named without a directory is. A board starts its doors in a directory of
// its own choosing; the names it hands the door (the configuration on the command line,
// the drop file, the web pages' directory) are taken from there, and so is TESSEL.ERR.
// The configuration file's directory is the board directory: the files the
// configuration names and the game's own (the roster, the questions and their pointer,
// the bulletins, trva.log, the title screens and help) are taken from there, wherever
// the board started the door. Nothing changes the process's working directory: every
// path is built from one of these two values instead.
#pragma once

#include <string>
#include <string_view>

namespace trivarch {

class BoardDirectory {
 public:
  // The process's working directory, where the board started the door: relative names
  // are used as written (and so named in messages as the board or sysop wrote them).
  BoardDirectory() = default;
  // `dir` itself, absolute or relative from the working directory.
  explicit BoardDirectory(std::string dir);
  // The working directory named in full, for a tool that tells the sysop where it looks.
  static BoardDirectory WorkingDirectory();

  // The directory of the file `path` names from here, made absolute (matched the DOS
  // way): the board directory of a configuration file. A path without a directory
  // part names a file in this one.
  BoardDirectory OfFile(std::string_view path) const;

  // The file `name` names from this directory: an absolute name ("/" or "\" first) or
  // an empty one as it is, a relative one under the directory.
  std::string PathOf(std::string_view name) const;

  // The directory as held; empty for the working directory.
  const std::string& path() const { return dir_; }

  friend bool operator==(const BoardDirectory&, const BoardDirectory&) = default;

 private:
  std::string dir_;
};

}  // namespace trivarch
