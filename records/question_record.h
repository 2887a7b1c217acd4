// One record of a question file: 135 bytes, three blank-padded text fields stored
// scrambled so that a sysop's bank cannot be read with a file viewer. Record 1 is the
// header holding the number of the last question record as decimal text; questions are
// records 2 .. lastQuestion. In memory the texts are always plain.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace trivarch {

inline constexpr std::size_t kQuestionRecordSize = 135;
inline constexpr std::size_t kQuestionTextWidth = 70;
inline constexpr std::size_t kAnswerTextWidth = 40;
inline constexpr std::size_t kEnteredByWidth = 25;
// The first record that holds a question.
inline constexpr std::int64_t kFirstQuestionRecord = 2;

// The author of a question that came with the bank rather than from a named player.
inline constexpr std::string_view kPreviousRelease = "PREVIOUS RELEASE";

struct QuestionRecord {
  std::string questionText;
  std::string answerText;
  std::string enteredBy;
  bool operator==(const QuestionRecord&) const = default;
};

// Scrambles plain text and unscrambles scrambled text (the operation is its own
// inverse): character i is combined with character i mod 13 of the key and with the
// mask byte. 7-bit text always scrambles to characters with the top bit set, so a
// scrambled field never ends in the blank its padding is made of.
std::string Unscramble(std::string_view text);

// True when the text, cut to `width`, comes back unchanged from a record: false only
// for 8-bit characters that scramble into a trailing blank, which the padding would eat.
bool FitsScrambledField(std::string_view text, std::size_t width);

// A question record's bytes: each text cut to its field, scrambled, padded with blanks.
std::string EncodeQuestionRecord(const QuestionRecord& record);
// The plain texts of a question record's bytes: each field loses its trailing blanks
// and is unscrambled. Nothing else is trimmed.
QuestionRecord DecodeQuestionRecord(std::string_view bytes);

// The header record: lastQuestion as decimal text, padded with blanks.
std::string EncodeQuestionHeader(std::int64_t lastQuestion);
// lastQuestion read as a number from the start of the header (leading blanks skipped,
// up to the first character that cannot continue the number; no digits gives 0).
std::int64_t DecodeQuestionHeader(std::string_view bytes);

}  // namespace trivarch
