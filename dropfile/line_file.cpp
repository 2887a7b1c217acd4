#include "dropfile/line_file.h"

#include <vector>

#include "dropfile/drop_file_limits.h"
#include "dropfile/overloaded.h"
#include "platform/dos_files.h"
#include "platform/text.h"

namespace trivarch {
namespace {

// Writing has no place number of its own; the reader's would make the error trap treat
// a failed write-back as a failed start-up.
constexpr int kWritePlace = 0;

}  // namespace

namespace line_conversion {
std::string AsRead(std::string_view line) { return std::string(line); }
std::string AsStored(std::string_view value) { return std::string(value); }
std::string UpperCased(std::string_view line) { return UpperCase(line); }
std::string Trimmed(std::string_view line) { return Trim(line); }
std::string Decimal(long long value) { return std::to_string(value); }
double YesAsMinusOne(std::string_view line) { return line == "Y" ? -1 : 0; }
std::string YesForMinusOne(long long value) { return value == -1 ? "Y" : "N"; }
double YesAsOne(std::string_view line) { return line == "Y" ? 1 : 0; }
std::string YesForOne(long long value) { return value == 1 ? "Y" : "N"; }
}  // namespace line_conversion

void LineDescriptor::Read(std::string_view text, DropFileContext& context) const {
  CallerRecord& caller = context.caller;
  std::visit(Overloaded{
                 [&](TextField field) { caller.*field = text_.in(text); },
                 [&](Int16Field field) { caller.*field = NumberToInt16(number_.in(text)); },
                 [&](Int32Field field) { caller.*field = NumberToInt32(number_.in(text)); },
             },
             field_);
  if (then_ != nullptr) then_(context);
}

std::string LineDescriptor::Write(const CallerRecord& caller) const {
  return std::visit(Overloaded{
                        [&](TextField field) { return text_.out(caller.*field); },
                        [&](Int16Field field) { return number_.out(caller.*field); },
                        [&](Int32Field field) { return number_.out(caller.*field); },
                    },
                    writtenFrom_);
}

std::vector<std::string> ReadTableLines(const LineTable& table, const std::string& path) {
  std::vector<std::string> lines = ReadTextLines(path, table.place, kDropFileLimits);
  lines.resize(table.lineCount);
  if (table.trimming == LineTrimming::kEveryLine) {
    for (std::string& line : lines) line = Trim(line);
  }
  return lines;
}

void ReadLineFile(const LineTable& table, DropFileContext& context) {
  if (table.start != nullptr) table.start(context);
  const std::vector<std::string> lines = ReadTableLines(table, context.path);
  for (const LineDescriptor& descriptor : table.lines) {
    std::string text = lines.at(static_cast<std::size_t>(descriptor.line() - 1));
    // A text's control characters become blanks before the table's trimming has its
    // say: one at either end must not leave a blank there that the next read of the
    // file written back would trim away, changing the field between two calls.
    if (descriptor.readsText()) {
      BlankControlCharactersInPlace(text);
      if (table.trimming == LineTrimming::kEveryLine) text = Trim(text);
    }
    descriptor.Read(text, context);
  }
  if (table.finish != nullptr) table.finish(context);
}

void WriteLineFile(const LineTable& table, DropFileContext& context) {
  const std::size_t count =
      table.writtenLineCount != nullptr ? table.writtenLineCount(context.caller) : table.lineCount;
  std::vector<std::string> lines(count);
  for (const LineDescriptor& descriptor : table.lines) {
    const auto index = static_cast<std::size_t>(descriptor.line() - 1);
    if (index < count) lines[index] = descriptor.Write(context.caller);
  }
  // The drop file may be a link the sysop made to where the board keeps it. The board
  // reads it back from memory the moment the door has gone (some delete it within
  // milliseconds) and writes a new one for the next call: the caller's line is not held
  // for the disk. The replacement by rename still never shows the board half a file.
  WriteTextLines(context.path, lines, kWritePlace, Flush::kNone, Links::kOwnersOnly);
}

}  // namespace trivarch
