// What the tests of the line-per-value drop files share: a board's file written into a
// fresh directory (with the mixed line ends a real board writes), read into a fresh
// record, the write-back split into its CR LF lines, and tables of single-line cases.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <span>
#include <string>
#include <vector>

#include "dropfile/formats.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text.h"

namespace trivarch::testing {

// The time the readers take as now: 10:42:07 on 15 January 1995.
inline const LocalTime kReadAt{1995, 1, 15, 10, 42, 7};

// The lines as one real board writes its CALLINFO.BBS: CR LF ends, except lines 17 to
// 29 with LF alone.
inline std::string WithMixedLineEnds(const std::vector<std::string>& lines) {
  std::string bytes;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int number = static_cast<int>(i) + 1;
    bytes += lines[i] + (number >= 17 && number <= 29 ? "\n" : "\r\n");
  }
  return bytes;
}

inline std::string Number(long long value) { return std::to_string(value); }

// One line of the format's full file replaced, and what a part of the record must
// then hold.
struct LineCase {
  int line;
  const char* text;
  std::string (*got)(const CallerRecord& caller);
  const char* expected;
};

class LineFormatTest : public ::testing::Test {
 protected:
  // `name` is the file's name on disk; the configured path names it in upper case, as
  // a DOS board's setup would.
  LineFormatTest(std::string name, DropFileReader read, DropFileWriter write,
                 std::vector<std::string> full)
      : name_(std::move(name)), read_(read), write_(write), full_(std::move(full)) {}

  void Read(const std::vector<std::string>& lines) { ReadBytes(WithMixedLineEnds(lines)); }
  void ReadBytes(const std::string& bytes) {
    dir.Write(name_, bytes);
    caller = CallerRecord{};
    kept = KeptRecords{};
    read_(context);
  }
  const std::vector<std::string>& Full() const { return full_; }
  std::vector<std::string> With(int line, const std::string& text) const {
    std::vector<std::string> lines = full_;
    lines.at(static_cast<std::size_t>(line - 1)) = text;
    return lines;
  }
  std::vector<std::string> Cut(std::size_t count) const {
    return {full_.begin(), full_.begin() + static_cast<std::ptrdiff_t>(count)};
  }

  // Writes the record back and returns the file's lines; every line must end in CR LF.
  std::vector<std::string> WriteBack() {
    write_(context);
    const std::string written = dir.Read(name_);
    EXPECT_TRUE(AllLinesEndCrLf(written)) << Printable(written);
    return SplitLines(written, "\r\n");
  }

  // Reads the full file with each case's line in it and checks what the case names.
  void ExpectCases(std::span<const LineCase> cases) {
    for (const LineCase& test : cases) {
      SCOPED_TRACE(::testing::Message() << "line " << test.line << " \"" << test.text << "\"");
      Read(With(test.line, test.text));
      EXPECT_EQ(test.got(caller), test.expected);
    }
  }

 private:
  static std::string UpperCased(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
  }

  // First, so that the context below can name the file.
  std::string name_;
  DropFileReader read_;
  DropFileWriter write_;
  std::vector<std::string> full_;

 protected:
  // What the format passes through, as read.
  template <typename Lines>
  Lines& Passed() {
    return std::get<Lines>(kept.passedThrough);
  }

  TempDir dir;
  CallerRecord caller;
  KeptRecords kept;
  DropFileContext context{
      caller, dir.path() + "/" + UpperCased(name_), kReadAt, 0, "Sue Sysop", false, &kept};
};

}  // namespace trivarch::testing
