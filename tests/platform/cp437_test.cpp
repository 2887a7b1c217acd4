/*
 * Checks the CP437 table in both directions, with -1 for characters that have no code.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

namespace trivarch {
namespace {

TEST(Cp437Test, BoxDrawingBlocksAndControlPicturesHaveTheirGlyphs) {
  struct Case {
    unsigned char code;
    char32_t glyph;
  } cases[] = {
      {179, U'│'}, {196, U'─'}, {219, U'█'}, {178, U'▓'}, {201, U'╔'},      {1, U'☺'},   {24, U'↑'},
      {27, U'←'},  {127, U'⌂'}, {128, U'Ç'}, {225, U'ß'}, {255, U'\u00A0'}, {'A', U'A'}, {0, U' '},
  };
  for (const auto& c : cases) EXPECT_EQ(Cp437ToUnicode(c.code), c.glyph) << int(c.code);
}

TEST(Cp437Test, EveryGlyphMapsBackToItsCode) {
  // Code 0 is left out because it shows as a space, which maps back to 32. Code 255 is a no-break
  // space and so keeps its own way back.
  for (int code = 1; code < 256; ++code) {
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<unsigned char>(code))), code) << code;
  }
  EXPECT_EQ(UnicodeToCp437(U' '), ' ');
  EXPECT_EQ(UnicodeToCp437(U'€'), -1);
  EXPECT_EQ(UnicodeToCp437(U'\u00C0'), -1);  // À is not on the PC
}

}  // namespace
}  // namespace trivarch
