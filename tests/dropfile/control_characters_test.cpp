// Control characters in what a drop file says about the caller become blanks; CP437
// letters and drawing characters (128 and up) are kept.
#include "dropfile/control_characters.h"

#include <gtest/gtest.h>

#include "dropfile/caller_defaults.h"
#include "platform/text.h"

namespace trivarch {
namespace {

TEST(ControlCharactersTest, BecomeBlanksAndEverythingElseIsKept) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"X \x1b[2J\x1b[5;31mPWNED", "X  [2J [5;31mPWNED"},  // ESC
      {"JANE\rUser: SYSOP", "JANE User: SYSOP"},           // a bare CR forging a log line
      {std::string("A\nB\0C", 5), "A B C"},
      {"DEL\x7f", "DEL "},
      {"TAB\tBED", "TAB BED"},
      {"\x80\x9a\xe1\xfe\xb0", "\x80\x9a\xe1\xfe\xb0"},  // CP437 letters and shades stay
      {"NO\xff"
       "BREAK\xff\xfa",
       "NO BREAK \xfa"},  // telnet's command byte
      {"Plain Name 123 ~!", "Plain Name 123 ~!"},
  };
  for (const Case& c : cases) EXPECT_EQ(BlankControlCharacters(c.in), c.out) << c.out;
}

TEST(ControlCharactersTest, EveryReadersResultHasThemBlanked) {
  CallerRecord caller;
  caller.UserName = "EVIL\x1b[2J ONE";
  caller.Alias = "A\r\nB";
  caller.City = "X\x07";
  caller.Conferences = "\x1b";
  NormaliseCaller(caller);
  EXPECT_EQ(caller.UserName, "EVIL [2J ONE");
  EXPECT_EQ(caller.FirstName, "EVIL");
  EXPECT_EQ(caller.Alias, "A  B");
  EXPECT_EQ(caller.City, "X ");
  EXPECT_EQ(caller.Conferences, " ");
}

}  // namespace
}  // namespace trivarch
