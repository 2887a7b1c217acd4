/*
 * Checks a configuration for two kinds of mistake: a line missing or one too many, and two
 * settings that name the same file. FindLineShift tests the values against the kinds their
 * settings expect, first in place and then moved by one line each way, and reports a shift only
 * when moving explains the misfits much better. For clashes, the lists from FilesOfSettings and
 * FixedFiles have the shape FindFileClashes takes; it resolves each path and compares them in
 * pairs. The Describe functions turn either result into a sentence.
 */
#include "settings/config_audit.h"

#include <sys/stat.h>

#include "platform/dos_files.h"
#include "platform/text.h"

namespace trivarch {
namespace {

// The kinds the file should have, line by line.
std::vector<SettingKind> ExpectedKinds(const std::vector<ConfigValue>& values) {
  // The setting is recognised by its address, not its name, so the values must point into the same
  // table that FrameworkLines returns.
  bool gtuser = false;
  for (const ConfigValue& v : values) gtuser = gtuser || v.info == &FrameworkLines(true)[4];
  std::vector<SettingKind> kinds;
  for (const SettingInfo& info : FrameworkLines(gtuser)) kinds.push_back(info.kind);
  for (const SettingInfo& info : GameSettingLines()) kinds.push_back(info.kind);
  return kinds;
}

// The lowest misfit count for one direction, with the first and the last start index that reach
// it; several starts tie when neighbouring values fit either setting.
struct ShiftFit {
  int misfits;
  int from;
  int to;
};

// The best start of a shift by `by` lines (+1: the value of line j belongs to setting
// j+1; -1: to setting j-1, the line at the start being one too many).
ShiftFit BestShift(const std::vector<ConfigValue>& values, const std::vector<SettingKind>& kinds,
                   int by) {
  const int m = static_cast<int>(values.size());
  const int n = static_cast<int>(kinds.size());
  // A value pushed past either end of the settings has no kind to be tested against and counts as
  // fitting.
  auto miss = [&](int kind, int value) {
    return kind >= 0 && kind < n && !FitsKind(kinds[kind], values[value].value) ? 1 : 0;
  };
  // One more than the worst possible count, so the first start tried always replaces it.
  ShiftFit best{m + 1, 0, 0};
  for (int s = 0; s < m; ++s) {
    int misfits = 0;
    for (int j = 0; j < m; ++j) {
      if (j < s) misfits += miss(j, j);
      // From the start on, values are tested against the neighbouring setting. For a surplus line
      // the value at the start belongs to no setting and is skipped: with s = 2, value 3 is tested
      // against setting 2.
      if (j >= s && !(by < 0 && j == s)) misfits += miss(j + by, j);
    }
    if (misfits < best.misfits) best = {misfits, s, s};
    if (misfits == best.misfits) best.to = s;
  }
  return best;
}

}  // namespace

// Three tests must pass: at least two misfits, at least two fewer after the shift, and less than
// half of them left. Five misfits with two left pass (3 fewer, 4 < 5); four with two left do not
// (4 is not below 4). Too few misfits also returns before an empty list could be indexed.
std::optional<LineShift> FindLineShift(const std::vector<ConfigValue>& values) {
  const std::vector<SettingKind> kinds = ExpectedKinds(values);
  int misfits = 0;
  for (std::size_t j = 0; j < values.size() && j < kinds.size(); ++j)
    misfits += FitsKind(kinds[j], values[j].value) ? 0 : 1;
  const ShiftFit missing = BestShift(values, kinds, +1);
  const ShiftFit extra = BestShift(values, kinds, -1);
  // On a tie a missing line is preferred to a surplus one.
  const bool lineMissing = missing.misfits <= extra.misfits;
  const ShiftFit& best = lineMissing ? missing : extra;
  // One odd value is a wrong value; a run of them that fits one line on is a shift.
  if (misfits < 2 || misfits - best.misfits < 2 || best.misfits * 2 >= misfits) return std::nullopt;
  LineShift shift;
  shift.lineMissing = lineMissing;
  shift.misfits = misfits;
  if (lineMissing) {
    shift.firstLine = best.from == 0 ? 0 : values[best.from - 1].line;
    shift.lastLine = values[best.to].line;
  } else {
    shift.firstLine = values[best.from].line;
    shift.lastLine = values[best.to].line;
  }
  return shift;
}

std::string DescribeLineShift(const LineShift& shift) {
  const std::string count = std::to_string(shift.misfits) + " values do not fit their own setting";
  if (shift.lineMissing) {
    const std::string where = shift.firstLine == 0
                                  ? "before line " + std::to_string(shift.lastLine)
                                  : "between line " + std::to_string(shift.firstLine) +
                                        " and line " + std::to_string(shift.lastLine);
    return "a line seems to be missing " + where + ": " + count +
           ", but they fit the setting after their own";
  }
  const std::string where = shift.firstLine == shift.lastLine
                                ? "line " + std::to_string(shift.firstLine) + " seems"
                                : "one of lines " + std::to_string(shift.firstLine) + " to " +
                                      std::to_string(shift.lastLine) + " seems";
  return where + " to be one line too many: " + count +
         ", but they fit the setting before their own";
}

std::vector<NamedFile> FilesOfSettings(const GameSettings& s, const std::string& dropFile,
                                       int frameworkLineCount) {
  std::vector<NamedFile> files = {{1, "DropFilePath", dropFile, true}};
  for (const SettingInfo& info : GameSettingLines()) {
    if (info.file == SettingFile::kNone) continue;
    // The slot's position is added to the number of framework lines, so the reported line is right
    // only if the caller passes the count of the framework actually in use.
    const int item = static_cast<int>(info.field->slot().at);
    files.push_back({frameworkLineCount + item, info.name, info.field->TextToWrite(s).value(),
                     info.file != SettingFile::kRead, info.file == SettingFile::kNewQuestions});
  }
  return files;
}

std::vector<NamedFile> FixedFiles() {
  return {
      {0, "the question pointer", "nextques.dat", true}, {0, "the activity log", "trva.log", true},
      {0, "the error log", "TESSEL.ERR", true},          {0, "a title screen", "TRM.DAT", false},
      {0, "a title screen", "TRMg.DAT", false},          {0, "a title screen", "TRF.DAT", false},
      {0, "a title screen", "TRFg.DAT", false},          {0, "the help file", "trva.hlp", false},
  };
}

// Works on the text of the path alone, so it also serves files that do not exist yet; an empty
// path becomes the current directory.
std::string ResolveSettingPath(const BoardDirectory& board, const std::string& path) {
  const std::string p = board.PathOf(path);
  return LexicallyNormalPath(AbsoluteDosPath(p.empty() ? "." : p));
}

std::vector<FileClash> FindFileClashes(const std::vector<NamedFile>& files,
                                       const BoardDirectory& board) {
  struct Resolved {
    const NamedFile* file;
    std::string key;
    bool exists;
    struct stat st;
  };
  std::vector<Resolved> resolved;
  for (const NamedFile& f : files) {
    if (Trim(f.path).empty()) continue;
    Resolved r{&f, ResolveSettingPath(board, Trim(f.path)), false, {}};
    // Looked up before the key is put in upper case, since the file system may tell the cases
    // apart.
    r.exists = ::stat(r.key.c_str(), &r.st) == 0;
    r.key = UpperCase(r.key);
    resolved.push_back(r);
  }
  std::vector<FileClash> clashes;
  for (std::size_t i = 0; i < resolved.size(); ++i) {
    for (std::size_t j = i + 1; j < resolved.size(); ++j) {
      const Resolved& a = resolved[i];
      const Resolved& b = resolved[j];
      // Two files that are only read may be the same one; a clash needs at least one that is
      // written.
      if (!a.file->written && !b.file->written) continue;
      // Settings marked for new questions may share a file with each other, but not with another
      // setting.
      if (a.file->newQuestions && b.file->newQuestions) continue;
      // Catches links and other spellings of one existing file; the device is compared too,
      // because inode numbers repeat between file systems. The key covers files not yet created,
      // so "A.DAT" and "a.dat" in one directory clash.
      const bool sameInode =
          a.exists && b.exists && a.st.st_dev == b.st.st_dev && a.st.st_ino == b.st.st_ino;
      if (sameInode || a.key == b.key) clashes.push_back({*a.file, *b.file});
    }
  }
  return clashes;
}

std::string DescribeFileClash(const FileClash& clash) {
  auto name = [](const NamedFile& f) {
    return f.line == 0 ? f.setting + " " + f.path
                       : "line " + std::to_string(f.line) + " (" + f.setting + ")";
  };
  return name(clash.first) + " and " + name(clash.second) + " name one file, " + clash.second.path +
         ": the door would overwrite one with the other";
}

}  // namespace trivarch
