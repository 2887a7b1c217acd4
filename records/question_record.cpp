#include "records/question_record.h"

#include <algorithm>

#include "dropfile/field_layout.h"
#include "platform/text.h"
#include "settings/settings.h"

namespace trivarch {

namespace {

// The game and the sysop's bank compiler must agree on these two values; a bank
// prepared with others reads as noise.
constexpr std::string_view kScrambleKey = "Tr1v!aRcH#q8z";
constexpr unsigned char kScrambleMask = 0xA7;
static_assert(kScrambleKey.size() == 13);
static_assert((kScrambleMask & 0x80) != 0);

// A text is stored scrambled and padded with blanks; read, it loses the padding and is
// unscrambled (nothing else is trimmed). The scrambled bytes are taken as they are.
std::string UnscrambledText(std::string_view stored) {
  return Unscramble(TrimRight(stored, kSpaces));
}
std::string ScrambledText(std::string_view text) { return Unscramble(text); }
constexpr TextAsText kScrambled{UnscrambledText, ScrambledText};

using QuestionField = FieldDescriptor<QuestionRecord, QuestionRecord>;

constexpr QuestionField kQuestionFields[] = {
    {Text(0, kQuestionTextWidth), &QuestionRecord::questionText, kScrambled},
    {Text(kQuestionTextWidth, kAnswerTextWidth), &QuestionRecord::answerText, kScrambled},
    {Text(kQuestionTextWidth + kAnswerTextWidth, kEnteredByWidth), &QuestionRecord::enteredBy,
     kScrambled},
};
constexpr RecordLayout<QuestionField> kQuestionLayout{kQuestionFields, kQuestionRecordSize,
                                                      TextBytes::kAsStored};
static_assert(DescribesFieldsInOrder(kQuestionLayout));

}  // namespace

std::string Unscramble(std::string_view text) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto key = static_cast<unsigned char>(kScrambleKey[i % kScrambleKey.size()]);
    out[i] = static_cast<char>(static_cast<unsigned char>(out[i]) ^ key ^ kScrambleMask);
  }
  return out;
}

bool FitsScrambledField(std::string_view text, std::size_t width) {
  std::string_view cut = text.substr(0, std::min(text.size(), width));
  // Repeats the round trip without padding: a lone 0xD3 scrambles to 0x20 (0xD3 ^ 0x54 ^ 0xA7), is
  // trimmed away and comes back empty, so the result is false.
  return Unscramble(TrimRight(Unscramble(cut), kSpaces)) == cut;
}

std::string EncodeQuestionRecord(const QuestionRecord& record) {
  std::string bytes(kQuestionRecordSize, ' ');
  EncodeFields(kQuestionLayout, bytes, record);
  return bytes;
}

QuestionRecord DecodeQuestionRecord(std::string_view bytes) {
  QuestionRecord record;
  if (bytes.size() >= kQuestionRecordSize) {
    DecodeFields(kQuestionLayout, bytes, record);
  } else {
    // A record cut short reads as if padded: its fields lose the padding anyway.
    std::string padded(bytes);
    padded.resize(kQuestionRecordSize, ' ');
    DecodeFields(kQuestionLayout, padded, record);
  }
  return record;
}

std::string EncodeQuestionHeader(std::int64_t lastQuestion) {
  std::string header = std::to_string(lastQuestion);
  // An int64 takes at most 20 characters, so this only pads.
  header.resize(kQuestionRecordSize, ' ');
  return header;
}

std::int64_t DecodeQuestionHeader(std::string_view bytes) {
  return RoundHalfEven(TextToNumber(bytes.substr(0, std::min(bytes.size(), kQuestionTextWidth))));
}

}  // namespace trivarch
