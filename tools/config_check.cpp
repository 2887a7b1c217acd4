/*
 * Checks a door configuration in two passes and prints a report on it. The first pass collects the
 * modes that other settings depend on into Board. The second gives each value a fresh Findings,
 * lets the check chosen by the setting's name or kind fill it, and prints it at once. After that
 * come the problems of the file as a whole and the warnings about its directory. Problems add up
 * to the returned count; notes and warnings are printed but not counted. The checks only look at
 * the files and ask about permissions, they create and change nothing.
 */
#include "tools/config_check.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

#include "dropfile/drop_file_search.h"
#include "dropfile/formats.h"
#include "platform/board_directory.h"
#include "platform/dos_files.h"
#include "platform/text.h"
#include "records/player_record.h"
#include "records/question_bank.h"
#include "settings/config_audit.h"
#include "settings/config_lines.h"
#include "tools/question_csv.h"
#include "tools/sysop_files.h"

namespace trivarch {
namespace {

namespace fs = std::filesystem;

// What the check of one setting has to know about the others. CheckConfig fills it before any
// setting is judged, because PointsMode or AllowEntry may stand on a later line than a setting
// that depends on it.
struct Board {
  BoardDirectory dir;  // the configuration's directory
  bool pointsMode = false;
  bool allowEntry = false;
};

// What was found out about one value. Only `problems` counts toward CheckConfig's result; `notes`
// is for remarks that need no change to the configuration.
struct Findings {
  std::vector<std::string> notes;
  std::vector<std::string> problems;
};

// access() answers for the real user who runs the tool, so the result fits the door only when both
// run as the same user. It is false for a missing path too, which is why CheckWritten asks about
// existence first.
bool Writable(const std::string& path) { return ::access(path.c_str(), W_OK) == 0; }

// A file the door creates or rewrites: it must be writable, or its directory must be.
void CheckWritten(const std::string& path, Findings& f) {
  // The overloads taking an error code do not throw: a path that cannot be examined answers false
  // and is handled like a missing one.
  std::error_code ec;
  if (fs::is_directory(path, ec)) {
    // Asked before existence, since a directory exists as well and may be writable, and would
    // otherwise pass as a file.
    f.problems.push_back(path + " is a directory");
  } else if (fs::exists(path, ec)) {
    // For a file already there its own permission decides; the directory's matters only when the
    // file has yet to be created.
    if (!Writable(path)) f.problems.push_back(path + " cannot be written by this user");
  } else {
    // A bare file name has an empty parent, which is no directory, so callers pass paths that went
    // through ResolveSettingPath.
    const std::string dir = fs::path(path).parent_path().string();
    if (!fs::is_directory(dir, ec)) {
      f.problems.push_back("the directory " + dir + " does not exist");
    } else if (!Writable(dir)) {
      f.problems.push_back("the door cannot create files in " + dir +
                           " (not writable by this user)");
    }
  }
}

// A missing roster is only a note, and an empty one passes because zero is a multiple of the
// record size. CheckWritten runs in every case, so a missing roster in a missing directory still
// becomes a problem.
void CheckRoster(const std::string& path, Findings& f) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    f.notes.push_back(path + " does not exist yet; the first caller creates it");
  } else if (fs::file_size(path, ec) % kPlayerRecordSize != 0) {
    f.problems.push_back(path + " is not a roster: its size is not a whole number of " +
                         std::to_string(kPlayerRecordSize) + "-byte records");
  }
  CheckWritten(path, f);
}

// Decodes the bank with ReadQuestionFile, the same reader that trivarch-qbank dump uses, rather
// than judging it by its size.
void CheckQuestions(const std::string& path, Findings& f) {
  const std::optional<std::string> bytes = ReadSysopFile(path);
  if (!bytes) {
    f.problems.push_back(path + " cannot be read (build it with trivarch-qbank build)");
    return;
  }
  // A file shorter than the header record throws and is reported with the reader's own message; a
  // file with nothing but a header gives a count of zero.
  try {
    const std::size_t count = ReadQuestionFile(*bytes).size();
    if (count == 0)
      f.problems.push_back(path + " holds no questions");
    else
      f.notes.push_back("holds " + std::to_string(count) + " questions");
  } catch (const std::runtime_error& e) {
    f.problems.push_back(path + ": " + e.what());
  }
}

// %NAME% tokens replaced from the environment; nothing when one is not set here.
std::optional<std::string> SubstituteTokens(const std::string& text) {
  // With NODE set to 3, "/bbs/node%NODE%/" becomes "/bbs/node3/". One unset variable gives up the
  // whole text, since a path with a hole in it would be checked in the wrong place.
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A percent sign with no second one after it finds no end and is copied as ordinary text.
    const std::size_t end = text[i] == '%' ? text.find('%', i + 1) : std::string::npos;
    if (end == std::string::npos) {
      out += text[i];
      continue;
    }
    const char* value = std::getenv(text.substr(i + 1, end - i - 1).c_str());
    if (!value) return std::nullopt;
    out += value;
    // Stands on the closing percent sign; the loop's own step moves past it, so it cannot open
    // another token.
    i = end;
  }
  return out;
}

// Line 1 names the node directory: the rule the door takes its drop file by, and what
// it would take there now.
void CheckDropFileDirectory(const std::string& dir, Findings& f) {
  f.notes.push_back(DropFileSearchRule());
  if (dir[0] != '/')
    f.notes.push_back("relative: taken from the directory the BBS starts the door in");
  // Without the directory there is nothing to search and no permission to test, so the check ends
  // here with a note and no problem.
  if (!DosDirectoryExists(dir)) {
    f.notes.push_back("no such directory here");
    return;
  }
  if (const std::optional<FoundDropFile> found = FindDropFileIn({.directory = dir}))
    f.notes.push_back("now: " + found->why);
  else
    f.notes.push_back("now: no drop file there (the BBS writes one for each call)");
  // A drop file need not be there between calls, but a directory that cannot be written is a
  // problem at any time.
  if (!Writable(dir)) f.problems.push_back(dir + " cannot be written by this user (write-back)");
}

// The order matters: tokens are replaced first, then a directory is told from a file, and only a
// file's name is matched against the known formats.
void CheckDropFile(const std::string& value, Findings& f) {
  const std::optional<std::string> path = SubstituteTokens(value);
  if (!path) {
    f.notes.push_back("names an environment variable not set here; the BBS sets it per node");
    return;
  }
  // A trailing slash means a directory even when it does not exist here, so such a value is not
  // refused as an unknown drop file name.
  if (DosDirectoryExists(*path) || (!path->empty() && path->back() == '/')) {
    CheckDropFileDirectory(*path, f);
    return;
  }
  // The name is matched in upper case, so door.sys is found as DOOR.SYS.
  const DropFileFormat* format = FindDropFileFormat(UpperCase(*path));
  if (!format) {
    f.problems.push_back(
        "not a drop file the door knows: it must end in USERS.SYS, PCBOARD.SYS, DOOR.SYS, "
        "CALLINFO.BBS, USERINFO.DAT, DORINFOx.DEF, SFDOORS.DAT, GTUSER.BBS or TRIBBS.SYS");
    return;
  }
  // A format can be known by name and still have no reader; it gets its own message instead of the
  // list of names.
  if (!format->read) {
    f.problems.push_back(std::string(format->name) + " is not read by this version; use DOOR.SYS");
    return;
  }
  // The directory the BBS starts the door in is not known here, so a relative path cannot be
  // tested for writing.
  if (path->empty() || (*path)[0] != '/') {
    f.notes.push_back("relative: taken from the directory the BBS starts the door in");
    return;
  }
  // The BBS writes the drop file for each call; the door writes it back on exit.
  CheckWritten(ResolveSettingPath(BoardDirectory(), *path), f);
}

// Both bounds are allowed values. `otherwise` says what the door does with a value it refuses and
// ends each message: Chances set to 12, with bounds 1 and 10, gives "12 is out of range; the door
// uses 3".
void CheckNumber(const ConfigValue& v, double low, double high, const std::string& otherwise,
                 Findings& f) {
  if (v.value.empty()) {
    f.problems.push_back("empty; " + otherwise);
  } else if (!FitsKind(SettingKind::kNumber, v.value)) {
    f.problems.push_back("\"" + v.value + "\" is not a number; " + otherwise);
  } else if (const double n = TextToNumber(v.value); n < low || n > high) {
    f.problems.push_back(v.value + " is out of range; " + otherwise);
  }
}

// The problems of one game setting, by its name.
void CheckGameSetting(const ConfigValue& v, const Board& board, Findings& f) {
  const std::string name = v.info->name;
  // An empty value stays empty instead of being resolved to the directory, so the branches below
  // can tell that no file was named.
  const std::string path = v.value.empty() ? "" : ResolveSettingPath(board.dir, v.value);
  // The full path is shown only where resolving changed what the sysop wrote.
  if (!path.empty() && path != v.value && v.info->kind == SettingKind::kFile)
    f.notes.push_back("is " + path);
  if (v.info->kind == SettingKind::kFlag && !v.value.empty() &&
      !FitsKind(SettingKind::kFlag, v.value)) {
    f.problems.push_back("\"" + v.value + "\" is neither Y nor N; the door takes it as N");
  }
  // One branch for each name that needs more than the flag test above; a setting that matches none
  // gets no further findings.
  if (name == "RosterFile") {
    if (path.empty())
      f.problems.push_back("empty: the game needs a roster file");
    else
      CheckRoster(path, f);
  } else if (name == "PyramidBulletin" || name == "PyramidBulletinAnsi") {
    if (path.empty())
      f.problems.push_back("empty: the game writes this bulletin after every challenge");
    else
      CheckWritten(path, f);
  } else if (name == "StandingsBulletin" || name == "StandingsBulletinAnsi") {
    // The mode is tested before the name, so an empty name is no problem while the bulletin is not
    // written.
    if (!board.pointsMode)
      f.notes.push_back("written in points mode only");
    else if (path.empty())
      f.problems.push_back("empty: the door writes it as MISSING in its directory");
    else
      CheckWritten(path, f);
  } else if (name == "Chances" || name == "MinutesPerGuess") {
    CheckNumber(v, 1, 10, "the door uses 3", f);
  } else if (name == "BonusPoints" || name == "StakeDecrement") {
    if (!FitsKind(SettingKind::kNumber, v.value))
      f.problems.push_back("\"" + v.value + "\" is not a number; the door uses 0");
  } else if (name == "ScreenBackground") {
    CheckNumber(v, 0, 9, "the door uses 0 (black)", f);
  } else if (name == "TopPlayerBonus" && UpperCase(v.value) == "Y" && !board.pointsMode) {
    f.notes.push_back("off in pyramid mode");
  } else if (name == "QuestionFile") {
    if (path.empty())
      f.problems.push_back("empty: the game needs a question file");
    else
      CheckQuestions(path, f);
  } else if (name == "NewQuestionFile") {
    // An empty name matters only when players may enter questions, but a name that is given is
    // checked either way.
    if (path.empty() && board.allowEntry)
      f.problems.push_back("empty, but AllowEntry is Y: entered questions have nowhere to go");
    else if (!path.empty())
      CheckWritten(path, f);
  }
}

// Prints the line number, name and value on one line, with the meaning, notes and problems
// indented below.
void PrintValue(const ConfigValue& v, const Findings& f, std::ostream& out) {
  std::string head = std::to_string(v.line);
  // Right-aligns the number to three places, 7 becoming two blanks and a 7. The test comes first
  // because the unsigned subtraction would wrap for a number of four digits.
  head.insert(0, head.size() < 3 ? 3 - head.size() : 0, ' ');
  std::string name = v.info->name;
  // Pads to 22 columns; the maximum keeps resize from cutting off a longer name.
  name.resize(std::max<std::size_t>(name.size(), 22), ' ');
  out << head << "  " << name << " " << (v.value.empty() ? "(empty)" : v.value) << "\n"
      << "     " << v.info->meaning << "\n";
  for (const std::string& note : f.notes) out << "     " << note << "\n";
  for (const std::string& problem : f.problems) out << "     PROBLEM: " << problem << "\n";
}

// Goes by address: `info` has to point into the table that GameSettingLines() returns, and a copy
// of an entry would not be recognised.
bool IsGameSetting(const ConfigValue& v) {
  const std::span<const SettingInfo> game = GameSettingLines();
  return v.info >= game.data() && v.info < game.data() + game.size();
}

// What is wrong with the file as a whole: its length, lines holding two settings, a
// shift, files named twice, and the files the door keeps beside the configuration.
std::vector<std::string> WholeFileProblems(const ConfigValues& read, const Board& board) {
  std::vector<std::string> problems;
  // The framework's part varies in length with the file read, so the expected count is its lines
  // plus the fixed table of game settings.
  const std::size_t expected = read.frameworkLineCount + GameSettingLines().size();
  if (read.values.size() < expected) {
    problems.push_back("the file ends after " + std::to_string(read.values.size()) +
                       " lines; the door reads " + std::to_string(expected) +
                       ", and the settings left out keep their initial values");
  }
  if (read.extraItems > 0) {
    problems.push_back(std::to_string(read.extraItems) + " more values after the last setting;" +
                       " the door never reads them");
  }
  // Compares each value with the one before it, so a line holding three settings is reported
  // twice.
  for (std::size_t i = 1; i < read.values.size(); ++i) {
    if (read.values[i].line == read.values[i - 1].line) {
      problems.push_back("line " + std::to_string(read.values[i].line) +
                         " holds two settings (a comma separates them; put the value in "
                         "double quotes to keep a comma), so every setting after it moves on");
    }
  }
  if (const std::optional<LineShift> shift = FindLineShift(read.values))
    problems.push_back(DescribeLineShift(*shift));
  std::vector<NamedFile> files;
  for (const ConfigValue& v : read.values) {
    const SettingKind kind = v.info->kind;
    if (kind == SettingKind::kFile || kind == SettingKind::kDropFile) {
      const std::string name = v.info->name;
      // The fourth field tells whether the door writes the file, which is so for all of these but
      // QuestionFile; the last is set for NewQuestionFile alone.
      files.push_back({v.line, name, v.value, name != "QuestionFile", name == "NewQuestionFile"});
    }
  }
  for (const NamedFile& fixed : FixedFiles()) files.push_back(fixed);
  for (const NamedFile& category : CategoryFiles(board.dir)) files.push_back(category);
  // Runs after all three sources are gathered, so a configured file is also compared with the
  // fixed and the category files.
  for (const FileClash& clash : FindFileClashes(files, board.dir))
    problems.push_back(DescribeFileClash(clash));
  // Only files the door does not write have to be there beforehand; the written ones may be
  // missing.
  for (const NamedFile& fixed : FixedFiles()) {
    if (!fixed.written && !DosFileExists(ResolveSettingPath(board.dir, fixed.path)))
      problems.push_back(fixed.setting + " " + fixed.path + " is missing from " + board.dir.path());
  }
  if (!Writable(board.dir.path()))
    problems.push_back("the door cannot write its logs and question pointer in " +
                       board.dir.path());
  return problems;
}

// What another local user could do to the door through its directory: a directory
// anyone may write lets them plant links or files at the names the door writes, and a
// link already there may be one of theirs.
std::vector<std::string> BoardDirectoryWarnings(const std::string& dir) {
  std::vector<std::string> warnings;
  struct stat st {};
  if (::stat(dir.c_str(), &st) == 0 && (st.st_mode & S_IWOTH) != 0) {
    warnings.push_back(dir + " can be written by every user: another user could plant links " +
                       "at the door's files there; make it writable by the board's user alone " +
                       "(chmod o-w)");
  }
  std::error_code ec;
  // With an error code, a directory that cannot be opened gives an empty loop instead of an
  // exception. Only direct entries are visited, not those of subdirectories.
  for (const fs::directory_entry& entry : fs::directory_iterator(dir, ec)) {
    std::error_code linkError;
    if (!entry.is_symlink(linkError)) continue;
    // lstat describes the link itself; stat would follow it and give the owner of the target.
    struct stat link {};
    ::lstat(entry.path().c_str(), &link);
    // The target as stored in the link, which may be relative or name nothing that exists.
    const fs::path target = fs::read_symlink(entry.path(), linkError);
    warnings.push_back(entry.path().string() + " is a symbolic link to " + target.string() +
                       " (owned by user " + std::to_string(link.st_uid) +
                       "): the door writes none of its own files through a link, and a drop " +
                       "file only through a link of its own user's or root's");
  }
  return warnings;
}

}  // namespace

// The result is a count and not an exit code; a caller has to turn it into one.
int CheckConfig(const std::string& configPath, std::ostream& out) {
  const std::optional<std::string> text = ReadSysopFile(configPath);
  if (!text) {
    out << configPath << ": PROBLEM: cannot be read\n";
    return 1;
  }
  const ConfigValues read = ReadConfigValues(*text);
  Board board;
  // Set before any check runs, since relative file names are resolved against it.
  board.dir = BoardDirectory::WorkingDirectory().OfFile(configPath);
  for (const ConfigValue& v : read.values) {
    if (std::string(v.info->name) == "PointsMode") board.pointsMode = UpperCase(v.value) == "Y";
    if (std::string(v.info->name) == "AllowEntry") board.allowEntry = UpperCase(v.value) == "Y";
  }
  out << configPath << " (files without a directory are taken from " << board.dir.path() << ")\n\n";
  int problems = 0;
  for (const ConfigValue& v : read.values) {
    // A new one for each value, so that no finding is printed or counted again under the next
    // setting.
    Findings f;
    // Settings outside the game's table are checked only if they are the drop file path or a
    // number; the rest are printed with their meaning alone.
    if (IsGameSetting(v)) {
      CheckGameSetting(v, board, f);
    } else if (std::string(v.info->name) == "DropFilePath") {
      CheckDropFile(v.value, f);
    } else if (v.info->kind == SettingKind::kNumber) {
      CheckNumber(v, 1, 32767, "the door uses 1", f);
    }
    PrintValue(v, f, out);
    problems += static_cast<int>(f.problems.size());
  }
  const std::vector<std::string> whole = WholeFileProblems(read, board);
  if (!whole.empty()) out << "\n";
  for (const std::string& problem : whole) out << "PROBLEM: " << problem << "\n";
  problems += static_cast<int>(whole.size());
  // Left out of `problems`, so a report can hold warnings and still end with "no problems found".
  const std::vector<std::string> warnings = BoardDirectoryWarnings(board.dir.path());
  if (!warnings.empty()) out << "\n";
  for (const std::string& warning : warnings) out << "WARNING: " << warning << "\n";
  out << "\n"
      << (problems == 0 ? "no problems found" : std::to_string(problems) + " problems found")
      << "\n";
  return problems;
}

}  // namespace trivarch
