/*
 * Converts questions between the sysop's UTF-8 list and the game's fixed-size CP437 records.
 * Reading a list turns each line into CP437 first, then splits it into fields, then checks them,
 * and any fault is thrown with its line number. Because the text is one byte per character by
 * then, sizes are character counts and byte positions are columns. The compiled file is a header
 * record naming the last question's record, followed by the questions.
 */
#include "tools/question_csv.h"

#include <algorithm>
#include <cstdio>

#include "platform/cp437.h"
#include "platform/text.h"
#include "platform/utf8_line.h"
#include "tools/quoted_csv.h"
#include "tools/sysop_files.h"

namespace trivarch {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The code point that starts at text[pos], `pos` moved past it; -1 for a broken or
// overlong sequence, a surrogate or a value beyond Unicode.
long NextCodePoint(std::string_view text, std::size_t& pos) {
  // The lead byte gives the number of bytes to follow and the top bits. For C3 A9, C3 leaves 3 and
  // one byte more; 3 shifted by six bits, joined with 29 hex, gives E9.
  const auto lead = static_cast<unsigned char>(text[pos++]);
  if (lead < 0x80) return lead;
  int more = 0;
  char32_t cp = 0;
  // The smallest value that needs this length. C0 80 decodes to 0, below 80 hex, and is refused as
  // overlong.
  char32_t least = 0;
  if ((lead & 0xE0) == 0xC0) {
    more = 1, cp = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    more = 2, cp = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    more = 3, cp = lead & 0x07, least = 0x10000;
  } else {
    return -1;
  }
  for (; more > 0; --more, ++pos) {
    // Stops at the end of the text or at a byte that does not continue the sequence.
    if (pos >= text.size() || (static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (static_cast<unsigned char>(text[pos]) & 0x3F);
  }
  const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
  return cp < least || surrogate || cp > 0x10FFFF ? -1 : static_cast<long>(cp);
}

// Pads to at least four hex digits, so 9 becomes U+0009; the largest code point, U+10FFFF, fits
// the buffer with room to spare.
std::string CodePointName(long cp) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04lX", cp);
  return name;
}

bool IsControlCode(unsigned char c) { return c < 0x20 || c == 0x7F; }

// Expects CP437 text, where the size in bytes is the number of characters. `what` names the field
// in the message.
void CheckWidth(int lineNumber, const std::string& text, std::string_view what, std::size_t width) {
  if (text.size() > width) {
    throw QuestionCsvError(lineNumber, "the " + std::string(what) + " has " +
                                           std::to_string(text.size()) + " characters; at most " +
                                           std::to_string(width) + " fit");
  }
  if (!FitsScrambledField(text, width)) {
    throw QuestionCsvError(lineNumber, "the " + std::string(what) +
                                           " ends in a character that cannot be stored scrambled");
  }
  // Utf8TextToCp437 lets tabs through, so one left inside a field is refused here, where the
  // message can name the field.
  const bool control = std::any_of(text.begin(), text.end(), [](char c) {
    return IsControlCode(static_cast<unsigned char>(c));
  });
  if (control) {
    throw QuestionCsvError(lineNumber,
                           "the " + std::string(what) + " holds a tab or control code; use blanks");
  }
}

}  // namespace

std::string Utf8TextToCp437(int lineNumber, std::string_view utf8) {
  std::string cp437;
  for (std::size_t pos = 0; pos < utf8.size();) {
    // Taken before the character is read, so an error points at the character itself and not past
    // it.
    const std::size_t column = cp437.size() + 1;
    const long cp = NextCodePoint(utf8, pos);
    if (cp < 0) throw QuestionCsvError(lineNumber, "not UTF-8 text", column);
    if (cp == '\t') {
      cp437 += '\t';
      continue;
    }
    const int code = cp < 0x20 || cp == 0x7F ? -1 : UnicodeToCp437(static_cast<char32_t>(cp));
    // The second test catches characters that CP437 keeps at the place of a control code, such as
    // U+263A at 1.
    if (code < 0 || IsControlCode(static_cast<unsigned char>(code))) {
      throw QuestionCsvError(
          lineNumber, CodePointName(cp) + " is not a character the door can show (CP437)", column);
    }
    cp437 += static_cast<char>(code);
  }
  return cp437;
}

QuestionRecord QuestionFromFields(int lineNumber, std::vector<std::string> fields) {
  if (fields.size() != 3) {
    throw QuestionCsvError(lineNumber,
                           std::to_string(fields.size()) +
                               " fields; a line needs exactly three: question,answer,author");
  }
  // Trimming comes before the tests for empty fields, so a field of blanks counts as empty.
  for (std::string& field : fields) field = Trim(field, kSpaces);
  // Question and answer are stored in upper case, while the author keeps its case. An empty author
  // becomes kPreviousRelease, which FormatQuestionCsv turns back into an empty field.
  QuestionRecord record{UpperCase(fields[0]), UpperCase(fields[1]),
                        fields[2].empty() ? std::string(kPreviousRelease) : fields[2]};
  if (record.questionText.empty()) throw QuestionCsvError(lineNumber, "the question is empty");
  if (record.answerText.empty()) throw QuestionCsvError(lineNumber, "the answer is empty");
  CheckWidth(lineNumber, record.questionText, "question", kQuestionTextWidth);
  CheckWidth(lineNumber, record.answerText, "answer", kAnswerTextWidth);
  CheckWidth(lineNumber, record.enteredBy, "author", kEnteredByWidth);
  return record;
}

QuestionRecord ParseQuestionLine(int lineNumber, std::string_view line) {
  // One CP437 byte per character, so a byte's place is the character's column.
  const std::string cp437 = Utf8TextToCp437(lineNumber, line);
  // The quoting error knows only its column; the line number is added here.
  try {
    return QuestionFromFields(lineNumber, SplitQuotedCsvFields(cp437));
  } catch (const CsvQuotingError& e) {
    throw QuestionCsvError(lineNumber, e.what(), e.column);
  }
}

// One bad line throws out of the whole parse, so a caller never gets part of a list.
std::vector<QuestionRecord> ParseQuestionCsv(std::string_view text) {
  // Left in place, the mark would be read as part of the first question.
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  std::vector<QuestionRecord> questions;
  ForEachCsvLine(text, [&](int lineNumber, std::string_view line) {
    questions.push_back(ParseQuestionLine(lineNumber, line));
  });
  return questions;
}

// Writes lines that ParseQuestionCsv can read back, quoting each field after its conversion to
// UTF-8.
std::string FormatQuestionCsv(const std::vector<QuestionRecord>& questions) {
  std::string text;
  for (const QuestionRecord& q : questions) {
    const std::string author = q.enteredBy == kPreviousRelease ? std::string() : q.enteredBy;
    text += QuoteCsvField(Cp437ToUtf8(q.questionText)) + "," +
            QuoteCsvField(Cp437ToUtf8(q.answerText)) + "," + QuoteCsvField(Cp437ToUtf8(author)) +
            "\n";
  }
  return text;
}

// For comparing only, not for storing: "Who is it?" and "WHO  IS IT?" both give "WHOISIT?".
std::string SameQuestionKey(std::string_view questionText) {
  std::string key = UpperCase(questionText);
  std::erase_if(key, [](char c) { return c == ' ' || c == '\t'; });
  return key;
}

std::string BuildQuestionFile(const std::vector<QuestionRecord>& questions) {
  // The header holds a record number, not a count. If questions start at record 2, ten of them end
  // at 10 + 2 - 1 = 11.
  const auto lastQuestion = static_cast<std::int64_t>(questions.size()) + kFirstQuestionRecord - 1;
  std::string bytes = EncodeQuestionHeader(lastQuestion);
  for (const QuestionRecord& q : questions) bytes += EncodeQuestionRecord(q);
  return bytes;
}

std::vector<QuestionRecord> ReadQuestionFile(std::string_view bytes) {
  if (bytes.size() < kQuestionRecordSize)
    throw std::runtime_error("no header record: not a question file");
  // Whole division leaves out a record cut short at the end.
  const auto records = static_cast<std::int64_t>(bytes.size() / kQuestionRecordSize);
  // The smaller of the two wins: a header naming record 50 in a file of 40 records reads up to 40,
  // and records past the header's number are ignored.
  const std::int64_t last =
      std::min(DecodeQuestionHeader(bytes.substr(0, kQuestionRecordSize)), records);
  std::vector<QuestionRecord> questions;
  for (std::int64_t n = kFirstQuestionRecord; n <= last; ++n) {
    // Records count from 1, so record n starts n - 1 record sizes into the file.
    questions.push_back(DecodeQuestionRecord(
        bytes.substr(static_cast<std::size_t>(n - 1) * kQuestionRecordSize, kQuestionRecordSize)));
  }
  return questions;
}

}  // namespace trivarch
