#include "dropfile/field_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace trivarch {
namespace {

// A record of each storage, filled into two structs: the context's own and a part it
// hands out, as a drop file fills the caller record and what its format passes through.
struct Passed {
  int32 word = 0;
};
struct Filled {
  std::string name;
  int16 flag = 0;
  int32 count = 0;
  int16 small = 0;
  Passed passed;
  int steps = 0;

  template <typename Record>
  Record& Part() {
    return passed;
  }
  template <typename Record>
  const Record& Part() const {
    return passed;
  }
};

using TestField = FieldDescriptor<Filled, Filled, Passed>;

void CountStep(Filled& filled) { ++filled.steps; }
long long Seven(const Filled& /*filled*/) { return 7; }

constexpr TestField kFields[] = {
    TestField{Text(0, 6), &Filled::name, kTrimmedOfSpaces}.Then(CountStep),
    {Byte(6), &Filled::flag},
    {Uint16(7), &Filled::count},
    {Int16(9), &Filled::small},
    {Int32(11), &Passed::word},
    TestField{Byte(15), Seven},
};
constexpr RecordLayout<TestField> kLayout{kFields, 16};
constexpr RecordLayout<TestField> kRawLayout{kFields, 16, TextBytes::kAsStored};
static_assert(DescribesFieldsInOrder(kLayout));
// Too short for its last field; overlapping; a text conversion on a number slot.
static_assert(!DescribesFieldsInOrder(RecordLayout<TestField>{kFields, 15}));
constexpr TestField kOverlapping[] = {{Int16(0), &Filled::small}, {Byte(1), &Filled::flag}};
static_assert(!DescribesFieldsInOrder(RecordLayout<TestField>{kOverlapping, 4}));
constexpr TestField kMismatched[] = {{Int16(0), &Filled::small, kDecimal}};
static_assert(!DescribesFieldsInOrder(RecordLayout<TestField>{kMismatched, 4}));
constexpr TestField kComputedMismatch[] = {
    TestField{Int16(0), &Filled::small}.WrittenAs([](const Filled&) { return std::string(); })};
static_assert(!DescribesFieldsInOrder(RecordLayout<TestField>{kComputedMismatch, 4}));

std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int v : values) bytes += static_cast<char>(v);
  return bytes;
}

TEST(FieldLayoutTest, DecodesEveryStorageIntoBothRecordsAndRunsTheSteps) {
  const std::string record = std::string(" ab\x1B\0", 5) +
                             Bytes({0, 200, 0xFE, 0xFF, 0xFE, 0xFF, 0x01, 0x02, 0x03, 0x84, 0});
  Filled filled;
  DecodeFields(kLayout, record, filled);
  EXPECT_EQ(filled.name, "ab");    // the ESC and the NUL blanked, then trimmed
  EXPECT_EQ(filled.flag, 200);     // a byte is unsigned
  EXPECT_EQ(filled.count, 65534);  // so is a Uint16 ...
  EXPECT_EQ(filled.small, -2);     // ... but not an Int16
  EXPECT_EQ(filled.passed.word, static_cast<int32>(0x84030201U));  // signed
  EXPECT_EQ(filled.steps, 1);

  Filled raw;
  DecodeFields(kRawLayout, record, raw);
  EXPECT_EQ(raw.name, std::string("ab\x1B\0\0", 5));  // as stored, but for the trimming
}

TEST(FieldLayoutTest, EncodesOverTheKeptBytesPaddingCuttingAndClamping) {
  Filled filled;
  filled.name = "toolongname";
  filled.flag = 300;
  filled.count = 70000;
  filled.small = -1;
  filled.passed.word = 0x01020304;
  std::string record(17, '#');  // one byte no field names
  EncodeFields(kLayout, record, filled);
  EXPECT_EQ(record, "toolon" + Bytes({255, 0x70, 0x11, 0xFF, 0xFF, 4, 3, 2, 1, 7}) + "#");

  filled.name = "ab";
  filled.flag = -5;
  EncodeFields(kLayout, record, filled);
  EXPECT_EQ(record.substr(0, 7), "ab    " + Bytes({0}));
}

TEST(FieldLayoutTest, FieldsBeyondAShortRecordAreLeftAlone) {
  Filled filled;
  filled.passed.word = 9;
  DecodeFields(kLayout, std::string(12, '\0'), filled);
  EXPECT_EQ(filled.passed.word, 9);
  std::string shortRecord(12, '#');
  EncodeFields(kLayout, shortRecord, filled);
  EXPECT_EQ(shortRecord.substr(11), "#");
}

}  // namespace
}  // namespace trivarch
