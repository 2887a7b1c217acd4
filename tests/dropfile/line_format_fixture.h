// What the tests of the line-per-value drop files share beside the call of
// tests/support/drop_files.h: a board's file written with the mixed line ends a real
// board writes, the write-back split into its CR LF lines, and tables of single-line
// cases.
#pragma once

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "dropfile/formats.h"
#include "tests/support/drop_files.h"
#include "tests/support/text.h"

namespace trivarch::testing {

inline std::string Number(long long value) { return std::to_string(value); }

// One line of the format's full file replaced, and what a part of the record must
// then hold.
struct LineCase {
  int line;
  const char* text;
  std::string (*got)(const CallerRecord& caller);
  const char* expected;
};

class LineFormatTest : public ::testing::Test, protected DropFileCall {
 protected:
  LineFormatTest(std::string name, DropFileReader read, DropFileWriter write,
                 std::vector<std::string> full)
      : DropFileCall(std::move(name), read, write), full_(std::move(full)) {}

  void Read(const std::vector<std::string>& lines) { ReadBytes(WithMixedLineEnds(lines)); }
  void ReadBytes(const std::string& bytes) {
    WriteFile(bytes);
    DropFileCall::Read();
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
  // What the format passes through, as read.
  template <typename Lines>
  Lines& Passed() {
    return std::get<Lines>(kept.passedThrough);
  }

  // Writes the record back and returns the file's lines; every line must end in CR LF.
  std::vector<std::string> WriteBack() {
    DropFileCall::WriteBack();
    const std::string written = FileBytes();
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
  std::vector<std::string> full_;
};

}  // namespace trivarch::testing
