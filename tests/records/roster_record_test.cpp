// The roster's pure parts: the 81-byte record, the points order and the cell labels.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "records/player_record.h"
#include "records/points_sort.h"
#include "records/pyramid_label.h"

namespace trivarch {
namespace {

// Checks the parts of the roster that need neither door nor files: the record codec, the points
// sort and the pyramid cell labels. Record tests encode this sample to 81 bytes, compare them at
// fixed offsets and decode them again or read them through a view. The sort tests work on pairs
// counted from 1, and the label tests pass records straight to CellLabel.
PlayerRecord SamplePlayer() {
  PlayerRecord r;
  r.recordNumber = 258;  // 0x0102
  r.firstName = "JOHN";
  r.lastName = "SMITH";
  r.fullName = "JOHN SMITH";
  r.lastPlayed = "261222";
  r.place = 65534;  // unsigned in the file: the pyramid's places reach 65,535
  r.timesChallenged = 3;
  // The two bytes differ, so a swapped byte order would show: 0x0405 must be stored as 05 04.
  r.timesLost = 0x0405;
  r.reserved = 7;
  r.points = 0x01020304;
  r.sex = "F";
  return r;
}

// The field widths are 2, 15, 15, 30, 6, four times 2, 4 and 1, which add up to 81. Moving or
// widening one shifts the fields after it and makes existing roster files unreadable.
TEST(PlayerRecordTest, FieldsSitAtTheirOffsetsLittleEndianAndBlankPadded) {
  const std::string bytes = EncodePlayerRecord(SamplePlayer());
  ASSERT_EQ(bytes.size(), 81u);
  EXPECT_EQ(bytes.substr(0, 2), std::string("\x02\x01", 2));
  EXPECT_EQ(bytes.substr(2, 15), "JOHN           ");
  EXPECT_EQ(bytes.substr(17, 15), "SMITH          ");
  EXPECT_EQ(bytes.substr(32, 30), "JOHN SMITH" + std::string(20, ' '));
  EXPECT_EQ(bytes.substr(62, 6), "261222");
  EXPECT_EQ(bytes.substr(68, 2), std::string("\xFE\xFF", 2));
  // The explicit length keeps the zero byte, at which a plain literal would end.
  EXPECT_EQ(bytes.substr(70, 2), std::string("\x03\x00", 2));
  EXPECT_EQ(bytes.substr(72, 2), std::string("\x05\x04", 2));
  EXPECT_EQ(bytes.substr(74, 2), std::string("\x07\x00", 2));
  EXPECT_EQ(bytes.substr(76, 4), std::string("\x04\x03\x02\x01", 4));
  EXPECT_EQ(bytes.substr(80, 1), "F");
  EXPECT_EQ(DecodePlayerRecord(bytes), SamplePlayer());

  // A points-mode number past the 16 bits keeps its low 16 bits in the file.
  PlayerRecord far = SamplePlayer();
  far.recordNumber = 70000;
  far.place = 65536;
  const std::string farBytes = EncodePlayerRecord(far);
  // 70000 is 0x11170; the low 16 bits, 0x1170, are stored as 70 11 and read back as 4464. 65536
  // leaves nothing but zeros.
  EXPECT_EQ(farBytes.substr(0, 2), std::string("\x70\x11", 2));
  EXPECT_EQ(farBytes.substr(68, 2), std::string("\0\0", 2));
  EXPECT_EQ(DecodePlayerRecord(farBytes).recordNumber, 4464);
}

TEST(PlayerRecordTest, ViewReadsTheScannedFieldsFromTheBytes) {
  const std::string bytes = EncodePlayerRecord(SamplePlayer());
  const PlayerRecordView view(bytes);
  EXPECT_FALSE(view.isFree());
  EXPECT_EQ(view.place(), 65534);
  EXPECT_EQ(view.points(), 0x01020304);
  EXPECT_EQ(view.fullName(), "JOHN SMITH");
  EXPECT_EQ(view.firstName(), "JOHN");
  EXPECT_EQ(view.lastName(), "SMITH");
  const std::string free = EncodePlayerRecord(FreePlayerRecord(9));
  EXPECT_TRUE(PlayerRecordView(free).isFree());
  EXPECT_EQ(PlayerRecordView(free).fullName(), "XXXXXXXXXXXXXXX");
}

TEST(PlayerRecordTest, LongTextsAreCutAndTrailingBlanksDroppedOnReading) {
  PlayerRecord r = SamplePlayer();
  r.firstName = "ABCDEFGHIJKLMNOPQRS";
  r.fullName = std::string(35, 'N');
  // Leading blanks belong to the text and survive; trailing ones cannot be told from padding and
  // are lost.
  r.lastName = " LEAD   ";
  r.points = -1500;
  const PlayerRecord back = DecodePlayerRecord(EncodePlayerRecord(r));
  EXPECT_EQ(back.firstName, "ABCDEFGHIJKLMNO");
  EXPECT_EQ(back.fullName, std::string(30, 'N'));
  EXPECT_EQ(back.lastName, " LEAD");
  EXPECT_EQ(back.points, -1500);
}

TEST(PlayerRecordTest, FreeRecordAndEmptyEntry) {
  const std::string bytes = EncodePlayerRecord(FreePlayerRecord(500));
  // Record number 500 is 0x01F4. The full name holds fifteen X and fifteen blanks, and the twelve
  // zero bytes cover place, both counts, the reserved field and the points.
  EXPECT_EQ(bytes, std::string("\xF4\x01", 2) + "XXXXXXXXXXXXXXX" + "XXXXXXXXXXXXXXX" +
                       "XXXXXXXXXXXXXXX" + std::string(15, ' ') + "000000" + std::string(12, '\0') +
                       " ");
  EXPECT_TRUE(DecodePlayerRecord(bytes).isFree());

  const PlayerRecord empty = EmptyTableEntry();
  EXPECT_EQ(empty.recordNumber, 0);
  EXPECT_EQ(empty.firstName, "");
  EXPECT_EQ(empty.lastName, "XXXXXXXXXXXXXXX");
  // An empty table entry has the X last name but no first name, and isFree() is false for it. Code
  // looking for vacant places in the table cannot rely on isFree().
  EXPECT_FALSE(empty.isFree());
}

// Lists the record numbers in sorted order. Entry 0 is unused, so `pairs` must hold at least n + 1
// elements.
std::vector<int> RecordOrder(const std::vector<PointsPair>& pairs, int n) {
  std::vector<int> order;
  for (int i = 1; i <= n; ++i) order.push_back(pairs[i].recordNumber);
  return order;
}

TEST(SortByPointsTest, TiesEndWhereTheProcedureLeavesThem) {
  std::vector<PointsPair> pairs(13);
  pairs[1] = {0, 1};
  for (int r = 2; r <= 12; ++r) pairs[r] = {100, r};
  SortByPoints(pairs, 12);
  // Equal points do not keep their record order: record 1 goes last and record 12 comes to the
  // front, where a stable sort would give 2 to 12 and then 1. Replacing the procedure with a
  // library sort would change the standings of tied players.
  EXPECT_EQ(RecordOrder(pairs, 12), (std::vector<int>{12, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 1}));

  std::vector<PointsPair> two = {{}, {50, 1}, {50, 2}};
  SortByPoints(two, 2);
  EXPECT_EQ(RecordOrder(two, 2), (std::vector<int>{1, 2}));

  std::vector<PointsPair> three = {{}, {1500, 1}, {0, 2}, {800, 3}};
  SortByPoints(three, 3);
  EXPECT_EQ(RecordOrder(three, 3), (std::vector<int>{1, 3, 2}));
}

TEST(SortByPointsTest, AnyRosterEndsInDescendingOrderWithEveryPlayerKept) {
  // Far beyond the DOS program's 401-deep stack, with many ties and without.
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    const int n = 1 + static_cast<int>(random() % 1200);
    // Even rounds draw points from 0 to 2, which forces many ties; odd rounds draw from 100,000
    // values, with few. The fixed seed repeats the same rosters on each run.
    const int spread = round % 2 == 0 ? 3 : 100000;
    std::vector<PointsPair> pairs(n + 1);
    for (int i = 1; i <= n; ++i) pairs[i] = {static_cast<int32>(random() % spread), i};
    SortByPoints(pairs, n);
    for (int i = 1; i < n; ++i) ASSERT_GE(pairs[i].points, pairs[i + 1].points) << "n=" << n;
    // Descending points alone would not notice a lost or doubled player, so the record numbers,
    // once sorted, must be exactly 1 to n.
    std::vector<int> order = RecordOrder(pairs, n);
    std::sort(order.begin(), order.end());
    for (int i = 0; i < n; ++i) ASSERT_EQ(order[i], i + 1);
  }
}

PlayerRecord Named(std::string first, std::string last) {
  PlayerRecord r;
  r.firstName = std::move(first);
  r.lastName = std::move(last);
  return r;
}

TEST(CellLabelTest, InitialAndLastNameCentredInTenCharacters) {
  struct Case {
    std::string first, last;
    bool alias;
    std::string label;
  };
  // The blanks in front are half of what is left of ten, with halves rounded to the even number:
  // 3.5 gives 4 but 2.5 gives 2. With alias set, the last name stands without an initial, or the
  // first name if there is no last one.
  const std::vector<Case> cases = {
      {"JOHN", "SMITH", false, "  J SMITH "},  // 7 characters: 2 blanks in front
      {"JOHN", "", false, "  J JOHN  "},       // no last name: the first name
      {"A", "B", false, "    A B   "},         // 3: round(3.5) = 4
      {"ANN", "LEE", false, "  A LEE   "},     // 5: round(2.5) = 2
      {"J", "SMITHSON", false, "J SMITHSON"},  // 10
      {"J", "ABCDEFG", false, "J ABCDEFG "},   // 9: round(0.5) = 0
      {"JO", "LONGERNAMETHANTEN", false, "J LONGERNA"},
      {"X", "Y", true, "    Y     "},             // 1: round(4.5) = 4
      {"ALIAS", "", true, "  ALIAS   "},          // 5
      {"JOHN", "ABC", true, "    ABC   "},        // 3
      {"JOHN", "SEVENCH", true, "  SEVENCH "},    // 7
      {"JOHN", "NINECHARS", true, "NINECHARS "},  // 9
  };
  for (const Case& c : cases)
    EXPECT_EQ(CellLabel(Named(c.first, c.last), c.alias), c.label)
        << c.first << "/" << c.last << " alias " << c.alias;
}

TEST(CellLabelTest, AnEmptyPlaceIsTenFullBlocksWithAndWithoutAlias) {
  const std::string blocks(10, '\xDB');
  EXPECT_EQ(CellLabel(EmptyTableEntry(), false), blocks);
  EXPECT_EQ(CellLabel(EmptyTableEntry(), true), blocks);
  // A free record shown in points mode on an empty roster looks the same.
  EXPECT_EQ(CellLabel(FreePlayerRecord(1), false), "X XXXXXXXX");
  // With alias the label comes from the last name, fifteen X in both records. Without it, the free
  // record's first name supplies the initial X seen above.
  EXPECT_EQ(CellLabel(FreePlayerRecord(1), true), blocks);
}

}  // namespace
}  // namespace trivarch
