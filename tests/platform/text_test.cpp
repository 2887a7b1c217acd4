/*
 * Fixes how text becomes numbers and how it is trimmed, cased, centred and split. The integer
 * readers round halves to even and then hold the result inside the type's range; centring shows
 * the same rounding.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trivarch {
namespace {

TEST(TextToNumberTest, ReadsTheLeadingDecimalNumber) {
  // Reading stops at the first character that cannot continue the number: 1e3 gives 1, as no
  // exponent is read, and "- 5" gives 0, as a blank parts sign and digits.
  const std::pair<const char*, double> cases[] = {
      {"42", 42},      {"  -7", -7}, {"+3", 3},  {"12.75", 12.75}, {".5", 0.5},
      {"60 mins", 60}, {"2:", 2},    {"1e3", 1}, {"", 0},          {"abc", 0},
      {"-", 0},        {".", 0},     {"- 5", 0}, {"\t9", 9},
  };
  for (auto [text, value] : cases) EXPECT_DOUBLE_EQ(TextToNumber(text), value) << text;
}

TEST(TextToNumberTest, IntegersRoundHalvesToEvenAndStayInRange) {
  EXPECT_EQ(TextToInt16("2.5"), 2);
  EXPECT_EQ(TextToInt16("3.5"), 4);
  EXPECT_EQ(TextToInt16("-2.5"), -2);
  EXPECT_EQ(TextToInt16("2.51"), 3);
  EXPECT_EQ(TextToInt16("40000"), 32767);
  EXPECT_EQ(TextToInt16("-40000"), -32768);
  EXPECT_EQ(TextToInt32("3000000000"), 2147483647);
  // Four hundred nines come to about 1e400, more than a double can hold, and must still end at the
  // upper limit.
  EXPECT_EQ(TextToInt32(std::string(400, '9')), 2147483647);
  EXPECT_EQ(TextToInt32("123456"), 123456);
}

TEST(TextHelpersTest, TrimAndUpperCase) {
  EXPECT_EQ(Trim(" \t a b \t "), "a b");
  EXPECT_EQ(TrimRight("  a  "), "  a");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(UpperCase("gr Caf\x82"), "GR CAF\x82");  // code page 437 letters stay
  EXPECT_EQ(LowerCase("GR CAF\x90"), "gr caf\x90");
  // Record fields pad with spaces: a tab there is text.
  EXPECT_EQ(TrimRight("a\t  ", kSpaces), "a\t");
  EXPECT_EQ(Trim("  \ta ", kSpaces), "\ta");
  EXPECT_EQ(TrimLeft(" \t a "), "a ");
}

TEST(TextHelpersTest, RoundingHalvesToEvenAndKeepsTheRange) {
  EXPECT_EQ(RoundHalfEven(2.5), 2);
  EXPECT_EQ(RoundHalfEven(3.5), 4);
  EXPECT_EQ(RoundHalfEven(-2.5), -2);
  EXPECT_EQ(RoundToRange<int16>(1e30), 32767);
  EXPECT_EQ(RoundToRange<int16>(-1e30), -32768);
  EXPECT_EQ(NumberToInt32(-0.5), 0);
}

TEST(TextHelpersTest, CentringOnTheLine) {
  EXPECT_EQ(CentringIndent(0), 40u);
  EXPECT_EQ(CentringIndent(77), 2u);  // 1.5 goes to the even 2
  EXPECT_EQ(CentringIndent(79), 0u);  // 0.5 goes to the even 0
  EXPECT_EQ(CentringIndent(80), 0u);
  // Text wider than the line gives 0; the unsigned result must not wrap round from 80 - 200.
  EXPECT_EQ(CentringIndent(200), 0u);
  EXPECT_EQ(CentringIndent(3, 10), 4u);  // 3.5
}

TEST(TextHelpersTest, SplitsLinesWithEitherEnd) {
  using Lines = std::vector<std::string_view>;
  EXPECT_EQ(SplitLines("a\r\nb\nc"), (Lines{"a", "b", "c"}));
  EXPECT_EQ(SplitLines("a\r\n\r\nb\r\n"), (Lines{"a", "", "b"}));
  EXPECT_EQ(SplitLines("a\rb\n"), (Lines{"a\rb"}));  // a lone CR is text
  EXPECT_EQ(SplitLines(""), Lines{});
  // A line end closes a line instead of parting two, so one alone makes one empty line and empty
  // text makes none.
  EXPECT_EQ(SplitLines("\n"), Lines{""});
}

}  // namespace
}  // namespace trivarch
