/*
 * Runs the reader of the one-line GTUSER.BBS over lines written to a temporary directory and
 * checks the caller record it fills. Each test hands a line to the fixture's Read, which writes
 * the file, clears the record, sets the clock and calls ReadGtuserBbs. The clock matters because
 * the minutes left depend on the time of reading.
 */
#include "dropfile/gtuser_bbs.h"

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "tests/dropfile/line_format_fixture.h"

namespace trivarch::testing {
namespace {

const std::string kLine = FullGtuserBbsLine();

class GtuserBbsTest : public ::testing::Test {
 protected:
  // The record is cleared each time, so a value from an earlier line can't satisfy a later check.
  void Read(const std::string& line, const LocalTime& now = kReadAt) {
    dir.Write("gtuser.bbs", line + "\r\n");
    caller = CallerRecord{};
    context.now = now;
    ReadGtuserBbs(context);
  }
  TempDir dir;
  CallerRecord caller;
  // Declared after dir and caller because its initialiser uses both.
  DropFileContext context{caller, dir / "GTUSER.BBS", kReadAt};
};

TEST_F(GtuserBbsTest, ReadsTheFieldsOfItsLine) {
  Read(kLine);
  EXPECT_EQ(caller.SecurityLevel, 52);
  EXPECT_EQ(caller.FirstName, "JOHN");
  EXPECT_EQ(caller.LastName, "SMITH");
  EXPECT_EQ(caller.UserName, "JOHN SMITH");
  EXPECT_EQ(caller.IsSysopUser, 1);
  EXPECT_EQ(caller.PortSpeed, "38400");
  EXPECT_EQ(caller.BaudRate, "2400");
  EXPECT_EQ(caller.LocalMode, 0);
  EXPECT_EQ(caller.ColourAllowed, -1);
  EXPECT_EQ(caller.LastDateOn, "01/10/95");
  EXPECT_EQ(caller.LogonTime, "09:15");
  EXPECT_EQ(caller.LogonMinute, 555);
  // Logged on at 09:15 (555) and read at minute 642, 87 minutes later, so 60 allowed minutes leave
  // -27: the result isn't held at zero.
  EXPECT_EQ(caller.MinutesLeftAtEntry, 60 - (642 - 555));
  EXPECT_EQ(caller.LocalDisplay, -1);
}

// Levels fall as letters and digits rise: A to Z give 52 to 27, a to z 26 to 1, 0 to 9 62 to 53.
TEST_F(GtuserBbsTest, SecurityFromTheFirstCharacter) {
  const std::pair<const char*, int> cases[] = {{"A", 52}, {"Z", 27}, {"a", 26}, {"z", 1},
                                               {"0", 62}, {"9", 53}, {"#", 63}};
  for (auto [first, level] : cases) {
    Read(first + std::string(kLine).substr(1));
    EXPECT_EQ(caller.SecurityLevel, level) << first;
  }
}

TEST_F(GtuserBbsTest, FieldsWithTheirOwnConversions) {
  Read("A JOHN ; U 38400,2400 ASCII 01/10/95 60 90 09:15");
  EXPECT_EQ(caller.LastName, " ");
  EXPECT_EQ(caller.UserName, "JOHN");  // an alias caller: the first name alone
  EXPECT_EQ(caller.IsSysopUser, 0);
  EXPECT_EQ(caller.ColourAllowed, 0);

  Read("A JOHN SMITH U LOCAL ANSI 01/10/95 60 90 09:15");
  EXPECT_EQ(caller.BaudRate, "LOCAL");
  EXPECT_EQ(caller.LocalMode, 1);
  EXPECT_EQ(caller.PortSpeed, "");

  // A speed without a comma goes to BaudRate and leaves PortSpeed empty.
  Read("A JOHN SMITH U 9600 ANSI 01/10/95 60 90 09:15");
  EXPECT_EQ(caller.BaudRate, "9600");
  EXPECT_EQ(caller.PortSpeed, "");
}

// The smaller of the two minute counts is the allowance: 60 less 20 minutes across midnight, then
// 45 less 5, both give 40.
TEST_F(GtuserBbsTest, MinutesLeftCountFromALogOnBeforeMidnight) {
  Read("A JOHN SMITH U 2400 ANSI 01/10/95 60 90 23:50", LocalTime{1995, 1, 16, 0, 10, 0});
  EXPECT_EQ(caller.MinutesLeftAtEntry, 40);
  Read("A JOHN SMITH U 2400 ANSI 01/10/95 90 45 23:50", LocalTime{1995, 1, 15, 23, 55, 0});
  EXPECT_EQ(caller.MinutesLeftAtEntry, 40);
}

TEST_F(GtuserBbsTest, LineWithTooFewFieldsIsARunTimeError) {
  try {
    // Only the closing log-on time is missing.
    Read("A JOHN SMITH U 2400 ANSI 01/10/95 60 90");
    FAIL() << "no error";
  } catch (const BasicError& error) {
    EXPECT_EQ(error.code, error_code::kIllegalFunctionCall);
    EXPECT_EQ(error.place, 45);
  }
}

}  // namespace
}  // namespace trivarch::testing
