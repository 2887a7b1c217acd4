/*
 * Checks the translation between the program's code page 437 and a caller's UTF-8. Cp437ToUtf8
 * converts outgoing text in one go, while Utf8Decoder takes incoming bytes one at a time and hands
 * back a code once a character is complete. Utf8Line wraps another line and applies both
 * directions, so a character split between two arrivals has to be held until its rest comes.
 */
#include "platform/utf8_line.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace trivarch {
namespace {

// One code of each row of sixteen: the controls stay controls, ASCII stays ASCII, and
// the PC's own characters leave as their glyphs.
TEST(Utf8LineTest, EveryRowOfTheCodePageLeavesAsUtf8) {
  struct Case {
    unsigned char code;
    const char* utf8;
  } cases[] = {
      {0x01, "\x01"}, {0x1B, "\x1b"}, {0x20, " "},    {0x3F, "?"}, {0x41, "A"}, {0x5C, "\\"},
      {0x61, "a"},    {0x7E, "~"},    {0x7F, "\x7f"}, {0x80, "Ç"}, {0x9B, "¢"}, {0xA9, "⌐"},
      {0xB3, "│"},    {0xC4, "─"},    {0xDB, "█"},    {0xE0, "α"}, {0xF0, "≡"}, {0xFF, "\u00a0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp437ToUtf8(std::string(1, static_cast<char>(c.code))), c.utf8) << int(c.code);
  }
  // The length is given because the text ends in a NUL, which a plain C string would drop.
  EXPECT_EQ(Cp437ToUtf8(std::string("\x1b[1;1f\xC9\xCD\xBB\r\n\0", 12)),
            "\x1b[1;1f╔═╗\r\n" + std::string(1, '\0'));
}

TEST(Utf8LineTest, WhatTheCallerTypesComesBackAsTheSameCode) {
  for (int code = 0; code < 256; ++code) {
    Utf8Decoder decoder;
    std::string decoded;
    for (const char byte : Cp437ToUtf8(std::string(1, static_cast<char>(code)))) {
      decoded += decoder.Feed(static_cast<unsigned char>(byte));
    }
    EXPECT_EQ(decoded, std::string(1, static_cast<char>(code))) << code;
  }
}

// The number of marks shows where the decoder starts over: C0 can begin nothing, so it and the AF
// after it give one mark each, while the surrogate's three bytes give one together. A byte that
// breaks a character off is still read itself, hence "?A".
TEST(Utf8LineTest, BrokenOrForeignInputBecomesQuestionMarks) {
  struct Case {
    const char* name;
    std::string typed;
    std::string cp437;
  } cases[] = {
      {"stray continuation", "\x80", "?"},
      {"broken by ASCII", "\xC3(", "?("},
      {"overlong", "\xC0\xAF", "??"},
      {"three bytes cut short",
       "\xE2\x94"
       "A",
       "?A"},
      {"surrogate", "\xED\xA0\x80", "?"},
      {"beyond Unicode", "\xF4\x90\x80\x80", "?"},
      {"no such byte", "\xFF", "?"},
      {"not on the PC", "€", "?"},
      {"a control's picture", "☺", "?"},
      {"emoji between letters", "a😀b", "a?b"},
      {"letters and boxes", "é╬", "\x82\xCE"},
  };
  for (const Case& c : cases) {
    Utf8Decoder decoder;
    std::string decoded;
    for (const char byte : c.typed) decoded += decoder.Feed(static_cast<unsigned char>(byte));
    EXPECT_EQ(decoded, c.cp437) << c.name;
  }
}

TEST(Utf8LineTest, ALineLayerThatWaitsForTheRestOfASplitCharacter) {
  auto fake = std::make_unique<FakeLine>();
  // Taken before the move: the fake itself stays where it is, and line owns it from then on.
  FakeLine& below = *fake;
  Utf8Line line(std::move(fake));

  line.Send("\xDA\xC4\xBF");
  EXPECT_EQ(below.sent(), "┌─┐");

  below.Type("x\xE2\x95");  // "x", then the first two bytes of ╬
  EXPECT_EQ(line.ReadChar(), 'x');
  EXPECT_FALSE(line.CharsWaiting());
  EXPECT_EQ(line.ReadChar(), -1);
  below.Type("\xAC\r");
  EXPECT_TRUE(line.CharsWaiting());
  EXPECT_EQ(line.ReadChar(), 0xCE);
  EXPECT_EQ(line.ReadChar(), '\r');
  EXPECT_EQ(line.ReadChar(), -1);

  below.Type("\xC3");  // a purge forgets half a character too
  EXPECT_EQ(line.ReadChar(), -1);
  line.Purge();
  // Had C3 been kept, this A would break it off and a question mark would come first.
  below.Type("A");
  EXPECT_EQ(line.ReadChar(), 'A');
  below.DropCarrier();
  EXPECT_TRUE(line.CarrierLost());
}

}  // namespace
}  // namespace trivarch
