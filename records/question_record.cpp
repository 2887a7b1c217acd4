/*
 * Converts questions between plain text and fixed-width record bytes. Encoding cuts, scrambles,
 * then pads each text; decoding slices at the same offsets, trims, then unscrambles. One XOR
 * routine serves both directions, its key restarting at each field, while the header stays
 * unscrambled.
 */
#include "records/question_record.h"

#include <algorithm>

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

std::string Field(std::string_view text, std::size_t width) {
  // Scrambling comes before padding, so the padding stays plain blanks that ReadField can trim
  // before it unscrambles.
  std::string field = Unscramble(text.substr(0, std::min(text.size(), width)));
  field.resize(width, ' ');
  return field;
}

std::string ReadField(std::string_view bytes, std::size_t offset, std::size_t width) {
  // A record cut short gives empty fields; substr would throw for an offset past the end.
  if (offset >= bytes.size()) return {};
  return Unscramble(TrimRight(bytes.substr(offset, width), kSpaces));
}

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
  return Field(record.questionText, kQuestionTextWidth) +
         Field(record.answerText, kAnswerTextWidth) + Field(record.enteredBy, kEnteredByWidth);
}

QuestionRecord DecodeQuestionRecord(std::string_view bytes) {
  return {ReadField(bytes, 0, kQuestionTextWidth),
          ReadField(bytes, kQuestionTextWidth, kAnswerTextWidth),
          ReadField(bytes, kQuestionTextWidth + kAnswerTextWidth, kEnteredByWidth)};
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
