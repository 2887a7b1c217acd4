/*
 * Assembles a complete new board in memory, then writes it into a directory as new files.
 * BoardContents pairs each file name with its bytes and gives nothing when the questions cannot be
 * read or parsed, so such input is refused before the disk is touched. InitBoard then looks for
 * names already taken, creates the directory and hands the pairs to WriteNew one at a time. When a
 * write fails, the files finished before it are removed again.
 */
#include "tools/board_init.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

#include "tools/board_files.h"
#include "tools/question_csv.h"
#include "tools/roster_command.h"
#include "tools/sysop_files.h"

namespace trivarch {
namespace {

namespace fs = std::filesystem;

constexpr const char* kConfigName = "trivarch.cfg";

// One value per line, in the order the door reads them; the first four belong to the
// door, the rest to the game.
constexpr const char* kConfigLines[] = {
    "DOOR.SYS",  // the drop file the BBS writes; give the node directory's path
    "My BBS",
    "Sysop",
    "Name",
    "Trivarch",
    "PLAYERS.DAT",
    "PYRAMID.TXT",
    "PYRAMID.ANS",
    "STANDING.TXT",
    "STANDING.ANS",
    "Y",
    "3",
    "N",
    "3",
    "N",
    "Y",
    "N",
    "N",
    "N",
    "1000",
    "Y",
    "100",
    "N",
    "QUESTION.DAT",
    "NEWQUES.TXT",
    "Y",
    "N",
    "0",
    "Y"};

std::string ConfigText() {
  std::string text;
  for (const char* line : kConfigLines) text += std::string(line) + "\r\n";
  return text;
}

bool WriteNew(const std::string& path, std::string_view bytes, std::ostream& err) {
  // The x in the mode makes fopen fail on an existing file, so one that appears after InitBoard's
  // check is still not overwritten. The b keeps the CR LF pairs of ConfigText as they are.
  std::FILE* file = std::fopen(path.c_str(), "wbx");
  if (!file) {
    err << path << ": cannot be created: " << std::strerror(errno) << "\n";
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // Buffered bytes may reach the disk only at fclose, so its result counts too. It stands first in
  // the test so that the file is closed even after a short fwrite.
  if (std::fclose(file) != 0 || !written) {
    err << path << ": cannot be written\n";
    return false;
  }
  return true;
}

// The board's files by name, or nothing (with the reason on `err`) when the questions
// do not compile.
std::optional<std::vector<std::pair<std::string, std::string>>> BoardContents(
    const std::optional<std::string>& questionsCsv, std::ostream& err) {
  std::vector<std::pair<std::string, std::string>> files = {{kConfigName, ConfigText()}};
  std::string csv;
  for (const BoardFile& f : DemoBoardFiles()) {
    // The demo questions are held back here because the sysop's own list may replace them;
    // whichever is used is added once, below.
    if (std::string_view(f.name) == "questions.csv")
      csv = f.bytes;
    else
      files.emplace_back(f.name, std::string(f.bytes));
  }
  if (questionsCsv) {
    const std::optional<std::string> given = ReadSysopFile(*questionsCsv);
    if (!given) {
      err << *questionsCsv << ": cannot be read; nothing written\n";
      return std::nullopt;
    }
    csv = *given;
  }
  try {
    const std::vector<QuestionRecord> questions = ParseQuestionCsv(csv);
    // An empty list is thrown as the same exception as a parse error, so the one handler below
    // reports both.
    if (questions.empty()) throw QuestionCsvError(1, "no questions");
    files.emplace_back("QUESTION.DAT", BuildQuestionFile(questions));
  } catch (const QuestionCsvError& e) {
    err << questionsCsv.value_or("the demo questions") << ": " << e.what() << "; nothing written\n";
    return std::nullopt;
  }
  files.emplace_back("questions.csv", csv);
  files.emplace_back("PLAYERS.DAT", BuildSeededRoster({}));
  return files;
}

}  // namespace

bool InitBoard(const std::string& dir, const std::optional<std::string>& questionsCsv,
               std::ostream& out, std::ostream& err) {
  const auto files = BoardContents(questionsCsv, err);
  if (!files) return false;
  std::error_code ec;
  bool clash = false;
  // The loop goes on after a clash, so one run names every file in the way.
  for (const auto& [name, bytes] : *files) {
    if (fs::exists(fs::path(dir) / name, ec)) {
      err << (fs::path(dir) / name).string() << ": already exists\n";
      clash = true;
    }
  }
  if (clash) {
    err << dir << ": not overwritten; nothing written\n";
    return false;
  }
  // The error code is not looked at here: a directory that could not be made shows up as a failed
  // fopen in WriteNew.
  fs::create_directories(dir, ec);
  std::vector<std::string> written;
  for (const auto& [name, bytes] : *files) {
    const std::string path = (fs::path(dir) / name).string();
    if (!WriteNew(path, bytes, err)) {
      // The list holds only paths this run created, so the removal cannot touch a file that was
      // there before.
      for (const std::string& done : written) std::remove(done.c_str());
      err << dir << ": nothing written\n";
      return false;
    }
    written.push_back(path);
  }
  out << dir << ": a new board in " << files->size() << " files; edit " << kConfigName
      << " (line 1 names the BBS's drop file), then run trivarch-config check "
      << (fs::path(dir) / kConfigName).string() << "\n";
  return true;
}

}  // namespace trivarch
