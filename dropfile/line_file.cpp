#include "dropfile/line_file.h"

#include <vector>

#include "dropfile/drop_file_limits.h"
#include "platform/dos_files.h"
#include "platform/text.h"

namespace trivarch {
namespace {

// Writing has no place number of its own; the reader's would make the error trap treat
// a failed write-back as a failed start-up.
constexpr int kWritePlace = 0;

}  // namespace

std::vector<std::string> ReadTableLines(const LineReading& reading, const std::string& path) {
  std::vector<std::string> lines = ReadTextLines(path, reading.place, kDropFileLimits);
  lines.resize(reading.lineCount);
  if (reading.trimming == LineTrimming::kEveryLine) {
    for (std::string& line : lines) line = Trim(line);
  }
  return lines;
}

void PrepareLineText(std::string& text, bool textMember, LineTrimming trimming) {
  if (!textMember) return;
  BlankControlCharactersInPlace(text);
  if (trimming == LineTrimming::kEveryLine) text = Trim(text);
}

void WriteDropFileLines(const std::string& path, const std::vector<std::string>& lines) {
  // The drop file may be a link the sysop made to where the board keeps it. The board
  // reads it back from memory the moment the door has gone (some delete it within
  // milliseconds) and writes a new one for the next call: the caller's line is not held
  // for the disk. The replacement by rename still never shows the board half a file.
  WriteTextLines(path, lines, kWritePlace, Flush::kNone, Links::kOwnersOnly);
}

}  // namespace trivarch
