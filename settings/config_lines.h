// The door configuration file line by line: what each line is for, and its values as
// the door reads them (the framework's lines whole, then the game's 25 settings as
// comma-separated items), each with the number of the line it came from. The file names
// no setting, so a line left out or one too many moves every setting after it; the
// sysop's checker and the door's start-up use this to name lines in their messages.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dropfile/field_layout.h"
#include "settings/settings.h"

namespace trivarch {

// What a value must look like, which is what gives a shifted line away.
enum class SettingKind {
  kDropFile,  // a path ending in one of the drop files the door reads, or a directory
  kText,      // any text
  kFile,      // a file name: not Y or N, not a number
  kFlag,      // Y or N
  kNumber,    // a decimal number
  kUnused,    // read and ignored
};

// What the door does with the file a setting names, for the check of two settings that
// name one file.
enum class SettingFile {
  kNone,          // the setting names no file
  kRead,          // the door only reads it
  kWritten,       // the door writes it
  kNewQuestions,  // the door appends the questions players enter to it
};

// A game setting as the door reads it: its item and the member of the settings it
// fills, with the conversion in (dropfile/field_layout.h).
using SettingField = FieldDescriptor<GameSettings, GameSettings>;

struct SettingInfo {
  const char* name;  // the name the door's code and its messages use
  SettingKind kind;
  const char* meaning;
  // The game's settings: where the value goes (none: read and ignored).
  std::optional<SettingField> field = std::nullopt;
  SettingFile file = SettingFile::kNone;
};

// The framework's lines: 4, or 6 when line 1 names a GTUSER.BBS drop file.
std::span<const SettingInfo> FrameworkLines(bool gtuser);
// The game's 25 settings in file order (item 1 first): one table that names them for
// the checker, reads them for the door (ReadGameSettings) and lists the files they name
// (FilesOfSettings).
std::span<const SettingInfo> GameSettingLines();

struct ConfigValue {
  int line = 0;  // counted from 1
  std::string value;
  const SettingInfo* info = nullptr;
};

// Every value the door reads from the configuration text, in order: the framework's
// lines, then the game's settings; a file that ends early gives fewer values.
// `extraItems` counts the values after the 25th setting, which the door never reads
// (blank lines at the end do not count).
struct ConfigValues {
  std::vector<ConfigValue> values;
  int frameworkLineCount = 4;
  int extraItems = 0;
};
ConfigValues ReadConfigValues(std::string_view text);

// Whether a value looks like its kind; an empty value fits every kind.
bool FitsKind(SettingKind kind, std::string_view value);

}  // namespace trivarch
