/*
 * Pins down the text helpers that turn drop file lines into values, then the two routines that
 * finish a caller record. The conversion tests feed strings in and compare numbers or trimmed
 * text. The record tests fill only the fields a rule looks at, run NormaliseCaller or
 * SetLocalProfile on the record in place, and check what changed or stayed.
 */
#include "dropfile/normalise.h"

#include <gtest/gtest.h>

namespace trivarch {
namespace {

// Leading blanks and tabs are skipped, then reading stops at the first character that cannot
// continue a plain decimal. So "1e3" gives 1, because exponents are not read, and "- 5" gives 0,
// because the sign must touch its digits. Text without a number is 0, not an error.
TEST(TextToNumberTest, ReadsTheLeadingDecimalNumber) {
  const std::pair<const char*, double> cases[] = {
      {"42", 42},      {"  -7", -7}, {"+3", 3},  {"12.75", 12.75}, {".5", 0.5},
      {"60 mins", 60}, {"2:", 2},    {"1e3", 1}, {"", 0},          {"abc", 0},
      {"-", 0},        {".", 0},     {"- 5", 0}, {"\t9", 9},
  };
  for (auto [text, value] : cases) EXPECT_DOUBLE_EQ(TextToNumber(text), value) << text;
}

// Values out of range stop at the nearest limit of the type instead of wrapping. The 400 nines are
// larger than a double can hold, so the limit must work for a number that has already overflowed
// there.
TEST(TextToNumberTest, IntegersRoundHalvesToEvenAndStayInRange) {
  EXPECT_EQ(TextToInt16("2.5"), 2);
  EXPECT_EQ(TextToInt16("3.5"), 4);
  EXPECT_EQ(TextToInt16("-2.5"), -2);
  EXPECT_EQ(TextToInt16("2.51"), 3);
  EXPECT_EQ(TextToInt16("40000"), 32767);
  EXPECT_EQ(TextToInt16("-40000"), -32768);
  EXPECT_EQ(TextToInt32("3000000000"), 2147483647);
  EXPECT_EQ(TextToInt32(std::string(400, '9')), 2147483647);
  EXPECT_EQ(TextToInt32("123456"), 123456);
}

// TrimRight keeps the leading blanks, and text of blanks alone trims to nothing.
TEST(TextHelpersTest, TrimAndUpperCase) {
  EXPECT_EQ(Trim(" \t a b \t "), "a b");
  EXPECT_EQ(TrimRight("  a  "), "  a");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(UpperCase("gr Caf\x82"), "GR CAF\x82");  // code page 437 letters stay
}

// The first word of the user name is used only while FirstName is empty, so "Molly" survives a
// second run. A name of one word gives no first name at all.
TEST(NormaliseCallerTest, FirstNameFromAMultiWordUserName) {
  CallerRecord caller;
  caller.UserName = "MARY ANN JONES";
  NormaliseCaller(caller);
  EXPECT_EQ(caller.FirstName, "MARY");

  caller.FirstName = "Molly";
  NormaliseCaller(caller);
  EXPECT_EQ(caller.FirstName, "Molly");

  CallerRecord single;
  single.UserName = "ZEUS";
  NormaliseCaller(single);
  EXPECT_EQ(single.FirstName, "");
}

// LocalMode is worked out anew from BaudRate on each run: "Local" clears a 1 that was already set,
// and "LOCAL" sets it again. The comparison is case-sensitive, so readers have to store the
// upper-case form.
TEST(NormaliseCallerTest, OnlyExactLocalMakesTheCallLocal) {
  CallerRecord caller;
  caller.LocalMode = 1;
  caller.BaudRate = "Local";
  NormaliseCaller(caller);
  EXPECT_EQ(caller.LocalMode, 0);
  caller.BaudRate = "LOCAL";
  NormaliseCaller(caller);
  EXPECT_EQ(caller.LocalMode, 1);
}

// Clock fields come from the time passed in: 9:05 is minute 9 * 60 + 5 = 545, and the seconds are
// dropped. The date is stored as month, day, year without separators.
TEST(LocalProfileTest, SysopWithNineHundredNinetyNineMinutes) {
  CallerRecord caller;
  SetLocalProfile(caller, LocalTime{2003, 7, 4, 9, 5, 59});
  EXPECT_EQ(caller.UserName, "SysOp");
  EXPECT_EQ(caller.FirstName, "SysOp");
  EXPECT_EQ(caller.MinutesLeftAtEntry, 999);
  EXPECT_EQ(caller.LogonTime, "09:05");
  EXPECT_EQ(caller.LogonMinute, 545);
  EXPECT_EQ(caller.LastDateOn, "070403");
  EXPECT_EQ(caller.BaudRate, "LOCAL");
  EXPECT_EQ(caller.PortSpeed, "LOCAL");
  EXPECT_EQ(caller.TimesOn, 1);
  EXPECT_EQ(caller.ComPort, 1);
  EXPECT_EQ(caller.IsSysopUser, 1);
  EXPECT_EQ(caller.LocalMode, 1);
  EXPECT_EQ(caller.NodeNumber, 1);
  EXPECT_EQ(caller.LocalDisplay, -1);
  EXPECT_EQ(caller.AnsiInUse, -1);
  EXPECT_EQ(caller.ColourAllowed, -1);
}

}  // namespace
}  // namespace trivarch
