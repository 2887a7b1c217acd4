// Configurations the door must not run with, found before they do harm: lines shifted
// by one left out (or one too many), and two settings that name one file (a shifted
// configuration can name the roster as a bulletin, and the bulletin rebuild would then
// overwrite the roster).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/board_directory.h"
#include "settings/config_lines.h"
#include "settings/named_file.h"
#include "settings/settings.h"

namespace trivarch {

// Values from `firstLine` to `lastLine` fit the setting after (a line is missing) or
// before (a line too many) their own far better than their own.
struct LineShift {
  bool lineMissing = true;  // false: a line too many
  int firstLine = 0;        // the shift starts somewhere from here ...
  int lastLine = 0;         // ... to here
  int misfits = 0;          // values that do not fit their own setting
};
std::optional<LineShift> FindLineShift(const std::vector<ConfigValue>& values);
// "a line seems to be missing between line 5 and line 9: ..." for the sysop.
std::string DescribeLineShift(const LineShift& shift);

// The files the settings name, with their lines (one setting per line, as the door
// numbers them), and the files the door keeps in the board directory under fixed names.
std::vector<NamedFile> FilesOfSettings(const GameSettings& settings, const std::string& dropFile,
                                       int frameworkLineCount);
std::vector<NamedFile> FixedFiles();

// Where the door finds a configured file, made absolute and normal: an absolute path as
// it is, a relative one from the board directory, matched the DOS way (case and "\" do
// not matter).
std::string ResolveSettingPath(const BoardDirectory& board, const std::string& path);

struct FileClash {
  NamedFile first;
  NamedFile second;
};
// Pairs of files that are one file: the same inode, or paths that are the same once
// resolved from the board directory (compared without regard to case, since the door's
// lookup would take one for the other). Empty paths are skipped.
std::vector<FileClash> FindFileClashes(const std::vector<NamedFile>& files,
                                       const BoardDirectory& board);
// "line 6 (RosterFile) and line 7 (PyramidBulletin) both name PLAYERS.DAT".
std::string DescribeFileClash(const FileClash& clash);

}  // namespace trivarch
