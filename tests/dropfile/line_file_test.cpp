#include "dropfile/line_file.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace trivarch {
namespace {

using testing::TempDir;

// Proves the step runs after its own line and every line before it is stored.
void NoteWhatWasStored(DropFileContext& context) {
  CallerRecord& caller = context.caller;
  caller.Comment = caller.UserName + "/" + std::to_string(caller.NodeNumber);
}

// Proves the closing step runs once every line is stored, before it the opening one.
void MarkStart(DropFileContext& context) { context.caller.City = "start"; }
void MarkFinish(DropFileContext& context) {
  context.caller.City += "+" + std::to_string(context.caller.MinutesLeftAtEntry);
}

using TestLine = LineDescriptor<>;

constexpr TestLine kLines[] = {
    {LineNo(1), &CallerRecord::UserName, kAsRead},
    {LineNo(2), &CallerRecord::SecurityLevel, kDecimal},
    TestLine{LineNo(3), &CallerRecord::NodeNumber, kDecimal}.Then(NoteWhatWasStored),
    TestLine{LineNo(4), &CallerRecord::MinutesLeftAtEntry, kDecimal}.WrittenFrom(
        &CallerRecord::MinutesLeft),
    // Line 5 is described by nobody: read and ignored, written back empty.
};

constexpr LineTable<TestLine> kTrimmed{.place = 7,
                                       .lineCount = 5,
                                       .trimming = LineTrimming::kEveryLine,
                                       .lines = kLines,
                                       .start = MarkStart,
                                       .finish = MarkFinish};
constexpr LineTable<TestLine> kAsWritten{
    .place = 7, .lineCount = 5, .trimming = LineTrimming::kNone, .lines = kLines};
static_assert(DescribesLinesInOrder(kTrimmed));
static_assert(!DescribesLinesInOrder(LineTable<TestLine>{
    .place = 7, .lineCount = 3, .lines = kLines}));

class LineFileTest : public ::testing::Test {
 protected:
  CallerRecord& Read(const LineTable<TestLine>& table, const std::string& bytes) {
    dir.Write("drop.txt", bytes);
    caller = CallerRecord{};
    ReadLineFile(table, context);
    return caller;
  }

  TempDir dir;
  CallerRecord caller;
  DropFileContext context{caller, dir / "DROP.TXT", LocalTime{1995, 1, 15, 10, 42, 7}, 0, {}};
};

TEST_F(LineFileTest, ShortFileWithMixedLineEndsLeavesTheRestEmpty) {
  Read(kTrimmed, "  alice \t\r\n 300\n");
  EXPECT_EQ(caller.UserName, "alice");
  EXPECT_EQ(caller.SecurityLevel, 300);
  EXPECT_EQ(caller.NodeNumber, 0);
  EXPECT_EQ(caller.Comment, "alice/0");
  EXPECT_EQ(caller.City, "start+0");

  Read(kAsWritten, "  alice \t\r\n");
  EXPECT_EQ(caller.UserName, "  alice  ");  // kept as written, the tab blanked
  EXPECT_EQ(caller.City, "");               // no opening or closing steps in this table
}

TEST_F(LineFileTest, ControlCharactersAtAnEndAreTrimmedWithTheBlanksAndTheFileReadsBackTheSame) {
  // Blanked after the trimming, they would leave blanks that only the next call's read
  // of the file written back trims away.
  Read(kTrimmed, "\x1B alice\x7F\x01\r\n 300\x07\r\n");
  EXPECT_EQ(caller.UserName, "alice");
  EXPECT_EQ(caller.SecurityLevel, 300);
  WriteLineFile(kTrimmed, context);
  const std::string written = dir.Read("drop.txt");
  Read(kTrimmed, written);
  EXPECT_EQ(caller.UserName, "alice");
  WriteLineFile(kTrimmed, context);
  EXPECT_EQ(dir.Read("drop.txt"), written);
}

TEST_F(LineFileTest, NumbersKeepToTheirFieldsTypesAndExtraLinesAreIgnored) {
  Read(kTrimmed, "bob\r\n70000\r\n40000\r\n-2.5\r\nnobody's\r\nbeyond the count\r\n");
  EXPECT_EQ(caller.SecurityLevel, 70000);    // int32
  EXPECT_EQ(caller.NodeNumber, 32767);       // int16, kept in range
  EXPECT_EQ(caller.MinutesLeftAtEntry, -2);  // halves round to even
  EXPECT_EQ(caller.Comment, "bob/32767");
  EXPECT_EQ(caller.City, "start+-2");
}

TEST_F(LineFileTest, WriteBackFillsEveryLineWithCrLfAndTakesWrittenFromFields) {
  caller.UserName = "CAROL";
  caller.SecurityLevel = 20;
  caller.NodeNumber = 2;
  caller.MinutesLeftAtEntry = 60;
  caller.MinutesLeft = 9;
  WriteLineFile(kTrimmed, context);
  EXPECT_EQ(dir.Read("DROP.TXT"), "CAROL\r\n20\r\n2\r\n9\r\n\r\n");
}

}  // namespace
}  // namespace trivarch
