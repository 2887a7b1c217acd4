/*
 * Checks how a TextReader cuts text into comma-separated items and whole lines. ReadItem and
 * ReadLine move one shared position forward, so calls can be mixed and their order matters, and
 * AtEnd tells a loop when to stop.
 */
#include "platform/text_reader.h"

#include <gtest/gtest.h>

namespace trivarch {
namespace {

std::vector<std::string> AllItems(TextReader& reader) {
  std::vector<std::string> items;
  while (!reader.AtEnd()) items.push_back(reader.ReadItem());
  return items;
}

TEST(TextReaderTest, ItemsSplitAtCommasAndLineEndsAndLoseBlanks) {
  TextReader reader("  Trivarch Hall  ,  7 \r\nY\n\r\n\tlast");
  EXPECT_EQ(AllItems(reader), (std::vector<std::string>{"Trivarch Hall", "7", "Y", "", "last"}));
}

TEST(TextReaderTest, QuotedItemsHoldCommasAndBlanksAndDropWhatFollows) {
  // The closing quote ends the item and the rest up to the comma is dropped; an unclosed quote
  // reaches only to the line end, so "after" is still an item of its own.
  TextReader reader("\"  Questions, General  \" junk,next\r\n\"unclosed, still\r\nafter\r\n");
  EXPECT_EQ(AllItems(reader), (std::vector<std::string>{"  Questions, General  ", "next",
                                                        "unclosed, still", "after"}));
}

TEST(TextReaderTest, TrailingCommaLeavesAnEmptyItemOnTheSameLine) {
  // The line end closes the empty item, so b is not drawn up into its place.
  TextReader reader("a,\r\nb\r\n");
  EXPECT_EQ(AllItems(reader), (std::vector<std::string>{"a", "", "b"}));
}

TEST(TextReaderTest, LinesThenItemsContinueWhereTheLinesStopped) {
  TextReader reader("C:\\BBS\\DOOR.SYS\r\nSysop, Name\r\n  Y , 3\r\n");
  EXPECT_EQ(reader.ReadLine(), "C:\\BBS\\DOOR.SYS");
  EXPECT_EQ(reader.ReadLine(), "Sysop, Name");
  EXPECT_EQ(reader.ReadItem(), "Y");
  EXPECT_FALSE(reader.AtEnd());
  EXPECT_EQ(reader.ReadItem(), "3");
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(reader.ReadItem(), "");
  EXPECT_EQ(reader.ReadLine(), "");
}

TEST(TextReaderTest, AtEndHandlesMissingLineEndAndDosEndOfFileMark) {
  TextReader noEnd("only");
  EXPECT_FALSE(noEnd.AtEnd());
  EXPECT_EQ(noEnd.ReadLine(), "only");
  EXPECT_TRUE(noEnd.AtEnd());

  // The mark counts as the end although a byte is left.
  TextReader withMark("x\r\n\x1a");
  EXPECT_EQ(withMark.ReadItem(), "x");
  EXPECT_TRUE(withMark.AtEnd());

  EXPECT_TRUE(TextReader("").AtEnd());
  EXPECT_TRUE(TextReader().AtEnd());
}

}  // namespace
}  // namespace trivarch
