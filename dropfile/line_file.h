// Drop files that hold one value per line (DOOR.SYS and its text cousins). Each format
// is one LineTable over the field descriptors of dropfile/field_layout.h, each naming
// its line, the member it fills (of the caller record, or of the format's record of
// what it only passes through) and its conversions in and out.
//
// The engine reads at most the table's number of lines (missing lines count as empty),
// trims them by the table's rule, stores each described line in order and runs the
// steps that follow it; on exit it writes the described lines back, every other line
// empty, each ended by CR LF, through a temporary file renamed over the original (or
// in place, where the board lets the door write the file but not its directory).
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dropfile/field_layout.h"
#include "dropfile/formats.h"

namespace trivarch {

// A line of a drop file: a member of the caller record, or of `PassedThrough...`, the
// format's record of lines it writes back as read.
template <typename... PassedThrough>
using LineDescriptor = FieldDescriptor<DropFileContext, CallerRecord, PassedThrough...>;

// What a line implies for other fields, run right after the line is stored (and so
// after every line before it).
using LineStep = void (*)(DropFileContext& context);

enum class LineTrimming {
  kEveryLine,  // blanks at both ends of every line are dropped as it is read
  kNone,       // lines are stored exactly as read; conversions trim where a line needs it
};

// How the lines of a file are read before they are decoded.
struct LineReading {
  int place;              // place number of the reader in the error log
  std::size_t lineCount;  // lines read at most; a shorter file leaves the rest empty
  LineTrimming trimming = LineTrimming::kEveryLine;
};

template <typename Descriptor>
struct LineTable {
  int place;              // place number of the reader in the error log
  std::size_t lineCount;  // lines read at most; a shorter file leaves the rest empty
  LineTrimming trimming = LineTrimming::kEveryLine;
  std::span<const Descriptor> lines;  // in line order
  // Run before any line is read, and after the last one: defaults the file leaves open.
  LineStep start = nullptr;
  LineStep finish = nullptr;
  // How many lines the write-back holds for this record; none: lineCount.
  std::size_t (*writtenLineCount)(const DropFileContext& context) = nullptr;

  constexpr LineReading reading() const { return {place, lineCount, trimming}; }
};

// For a static_assert beside each table: every line within the count, each described
// once, in line order (the order the reader stores them and runs their steps), each
// read with a text conversion.
template <typename Descriptor>
constexpr bool DescribesLinesInOrder(const LineTable<Descriptor>& table) {
  std::size_t previous = 0;
  for (const Descriptor& descriptor : table.lines) {
    const Slot& slot = descriptor.slot();
    if (slot.storage != Storage::kLine || slot.at <= previous) return false;
    if (!descriptor.fitsItsSlot()) return false;
    previous = slot.at;
  }
  return previous <= table.lineCount;
}

// The common part of every line reader: the file's lines, at most the table's count,
// the missing ones empty, trimmed by the table's rule. For a format whose lines are
// decoded some other way than line by line (GTUSER.BBS: one line of fields).
std::vector<std::string> ReadTableLines(const LineReading& reading, const std::string& path);
// A line's text as its member gets it: a text's control characters become blanks before
// the table's trimming has its say, so that one at either end does not leave a blank
// there that the next read of the file written back would trim away, changing the field
// between two calls.
void PrepareLineText(std::string& text, bool textMember, LineTrimming trimming);
// Replaces the drop file at `path` with `lines`.
void WriteDropFileLines(const std::string& path, const std::vector<std::string>& lines);

// Reads the drop file at context.path through the table. A missing file throws the
// platform's file error with the table's place.
template <typename Descriptor>
void ReadLineFile(const LineTable<Descriptor>& table, DropFileContext& context) {
  if (table.start != nullptr) table.start(context);
  const std::vector<std::string> lines = ReadTableLines(table.reading(), context.path);
  for (const Descriptor& descriptor : table.lines) {
    std::string text = lines.at(descriptor.slot().at - 1);
    PrepareLineText(text, descriptor.readsText(), table.trimming);
    descriptor.ReadText(text, context);
  }
  if (table.finish != nullptr) table.finish(context);
}

// Replaces the drop file at context.path with the lines the table makes of the records.
template <typename Descriptor>
void WriteLineFile(const LineTable<Descriptor>& table, const DropFileContext& context) {
  const std::size_t count =
      table.writtenLineCount != nullptr ? table.writtenLineCount(context) : table.lineCount;
  std::vector<std::string> lines(count);
  for (const Descriptor& descriptor : table.lines) {
    const std::size_t index = descriptor.slot().at - 1;
    if (index >= count) continue;
    if (auto text = descriptor.TextToWrite(context)) lines[index] = std::move(*text);
  }
  WriteDropFileLines(context.path, lines);
}

}  // namespace trivarch
