// Drop files that hold one value per line (DOOR.SYS and its text cousins). Each format
// is one LineTable: a list of line descriptors, each naming the line, the record field
// it fills, how the line's text becomes the field's value (conversion in) and how the
// value becomes the line again (conversion out). One table serves the reader and the
// writer, so a line can never be read from one place and written back to another.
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
#include <variant>
#include <vector>

#include "dropfile/formats.h"
#include "platform/text.h"

namespace trivarch {

// A text field's conversions.
struct TextCodec {
  std::string (*in)(std::string_view line);
  std::string (*out)(std::string_view value);
};

// An integer field's conversions. `in` gives the number the line means; it is rounded
// (halves to even) and kept within the field's type when stored.
struct NumberCodec {
  double (*in)(std::string_view line);
  std::string (*out)(long long value);
};

// The conversions most lines use, shared by every format's table.
namespace line_conversion {
std::string AsRead(std::string_view line);
std::string AsStored(std::string_view value);
std::string UpperCased(std::string_view line);
std::string Trimmed(std::string_view line);
std::string Decimal(long long value);
double YesAsMinusOne(std::string_view line);
std::string YesForMinusOne(long long value);
double YesAsOne(std::string_view line);
std::string YesForOne(long long value);
}  // namespace line_conversion

// The line as read; the field written as it stands.
inline constexpr TextCodec kAsRead{line_conversion::AsRead, line_conversion::AsStored};
// The line upper-cased; written as it stands.
inline constexpr TextCodec kUpperCased{line_conversion::UpperCased, line_conversion::AsStored};
// The decimal number the line starts with (0 for none); written in decimal.
inline constexpr NumberCodec kDecimal{TextToNumber, line_conversion::Decimal};
// The line without blanks at either end, in a table that keeps them elsewhere.
inline constexpr TextCodec kTrimmed{line_conversion::Trimmed, line_conversion::AsStored};
// "Y" (exactly) is -1, anything else 0; written "Y" for -1, else "N".
inline constexpr NumberCodec kYesIsMinusOne{line_conversion::YesAsMinusOne,
                                            line_conversion::YesForMinusOne};
// "Y" (exactly) is 1, anything else 0; written "Y" for 1, else "N".
inline constexpr NumberCodec kYesIsOne{line_conversion::YesAsOne, line_conversion::YesForOne};

// What a line implies for other fields, run right after the line is stored (and so
// after every line before it).
using LineStep = void (*)(DropFileContext& context);

class LineDescriptor {
 public:
  constexpr LineDescriptor(int line, TextField field, TextCodec codec)
      : line_(line), field_(field), writtenFrom_(field), text_(codec) {}
  constexpr LineDescriptor(int line, Int16Field field, NumberCodec codec)
      : line_(line), field_(field), writtenFrom_(field), number_(codec) {}
  constexpr LineDescriptor(int line, Int32Field field, NumberCodec codec)
      : line_(line), field_(field), writtenFrom_(field), number_(codec) {}

  // The write-back takes its value from another field of the same type (the minutes
  // left now, where the line was read into the minutes left at entry).
  template <typename Field>
  constexpr LineDescriptor WrittenFrom(Field field) const {
    LineDescriptor copy = *this;
    copy.writtenFrom_ = field;
    return copy;
  }
  constexpr LineDescriptor Then(LineStep step) const {
    LineDescriptor copy = *this;
    copy.then_ = step;
    return copy;
  }

  constexpr int line() const { return line_; }
  constexpr bool readsText() const { return std::holds_alternative<TextField>(field_); }
  // Stores the (already trimmed) text of the line in the record, then runs its step.
  void Read(std::string_view text, DropFileContext& context) const;
  std::string Write(const CallerRecord& caller) const;

 private:
  int line_;
  RecordField field_;
  RecordField writtenFrom_;
  TextCodec text_{};
  NumberCodec number_{};
  LineStep then_ = nullptr;
};

enum class LineTrimming {
  kEveryLine,  // blanks at both ends of every line are dropped as it is read
  kNone,       // lines are stored exactly as read; conversions trim where a line needs it
};

struct LineTable {
  int place;              // place number of the reader in the error log
  std::size_t lineCount;  // lines read at most; a shorter file leaves the rest empty
  LineTrimming trimming = LineTrimming::kEveryLine;
  std::span<const LineDescriptor> lines;  // in line order
  // Run before any line is read, and after the last one: defaults the file leaves open.
  LineStep start = nullptr;
  LineStep finish = nullptr;
  // How many lines the write-back holds for this record; none: lineCount.
  std::size_t (*writtenLineCount)(const CallerRecord& caller) = nullptr;
};

// For a static_assert beside each table: every line within the count, each described
// once, in line order (the order the reader stores them and runs their steps).
constexpr bool DescribesLinesInOrder(const LineTable& table) {
  int previous = 0;
  for (const LineDescriptor& descriptor : table.lines) {
    if (descriptor.line() <= previous) return false;
    previous = descriptor.line();
  }
  return previous <= static_cast<int>(table.lineCount);
}

// The common part of every line reader: the file's lines, at most the table's count,
// the missing ones empty, trimmed by the table's rule. For a format whose lines are
// decoded some other way than line by line (GTUSER.BBS: one line of fields).
std::vector<std::string> ReadTableLines(const LineTable& table, const std::string& path);
// Reads the drop file at context.path through the table. A missing file throws the
// platform's file error with the table's place.
void ReadLineFile(const LineTable& table, DropFileContext& context);
// Replaces the drop file at context.path with the lines the table makes of the record.
void WriteLineFile(const LineTable& table, DropFileContext& context);

}  // namespace trivarch
