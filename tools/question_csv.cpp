/*
 * Converts a question bank between its text lines and the bytes of a question file.
 * ParseQuestionCsv passes each line to ParseQuestionLine, and BuildQuestionFile puts the encoded
 * records behind a header; in the other direction ReadQuestionFile decodes the records and
 * FormatQuestionCsv prints them. A vector of QuestionRecord links the two halves. The text limits
 * are checked here while parsing, and BuildQuestionFile does not repeat them.
 */
#include "tools/question_csv.h"

#include <algorithm>

#include "platform/text.h"
#include "tools/sysop_files.h"

namespace trivarch {

namespace {

// The length is tested first so that an over-long text is reported with its count; exactly `width`
// characters pass that test.
void CheckText(int lineNumber, const std::string& text, std::string_view what, std::size_t width) {
  if (text.size() > width) {
    throw QuestionCsvError(lineNumber, "the " + std::string(what) + " has " +
                                           std::to_string(text.size()) + " characters; at most " +
                                           std::to_string(width) + " fit");
  }
  if (!FitsScrambledField(text, width)) {
    throw QuestionCsvError(lineNumber, "the " + std::string(what) +
                                           " ends in a character that cannot be stored scrambled");
  }
}

}  // namespace

QuestionRecord ParseQuestionLine(int lineNumber, std::string_view line) {
  const std::vector<std::string> fields = SplitCsvFields(line);
  if (fields.size() != 3) {
    throw QuestionCsvError(lineNumber,
                           std::to_string(fields.size()) +
                               " fields; a line needs exactly three: question,answer,author");
  }
  QuestionRecord record{fields[0], fields[1],
                        fields[2].empty() ? std::string(kPreviousRelease) : fields[2]};
  if (record.questionText.empty()) throw QuestionCsvError(lineNumber, "the question is empty");
  if (record.answerText.empty()) throw QuestionCsvError(lineNumber, "the answer is empty");
  CheckText(lineNumber, record.questionText, "question", kQuestionTextWidth);
  CheckText(lineNumber, record.answerText, "answer", kAnswerTextWidth);
  CheckText(lineNumber, record.enteredBy, "author", kEnteredByWidth);
  return record;
}

std::vector<QuestionRecord> ParseQuestionCsv(std::string_view text) {
  std::vector<QuestionRecord> questions;
  // An exception from one line leaves the whole function, so the caller gets all the questions or
  // none.
  ForEachCsvLine(text, [&](int lineNumber, std::string_view line) {
    questions.push_back(ParseQuestionLine(lineNumber, line));
  });
  return questions;
}

std::string FormatQuestionCsv(const std::vector<QuestionRecord>& questions) {
  std::string text;
  for (const QuestionRecord& q : questions) {
    // Reverses the default author set in ParseQuestionLine, so such a line parses back to the same
    // author.
    text += q.questionText + "," + q.answerText + "," +
            (q.enteredBy == kPreviousRelease ? std::string() : q.enteredBy) + "\n";
  }
  return text;
}

std::string BuildQuestionFile(const std::vector<QuestionRecord>& questions) {
  // The header is record 1, so three questions fill records 2 to 4 and the header gets 3 + 2 - 1 =
  // 4.
  const auto lastQuestion = static_cast<std::int64_t>(questions.size()) + kFirstQuestionRecord - 1;
  std::string bytes = EncodeQuestionHeader(lastQuestion);
  for (const QuestionRecord& q : questions) bytes += EncodeQuestionRecord(q);
  return bytes;
}

std::vector<QuestionRecord> ReadQuestionFile(std::string_view bytes) {
  if (bytes.size() < kQuestionRecordSize)
    throw std::runtime_error("no header record: not a question file");
  // The division leaves out an incomplete record at the end.
  const auto records = static_cast<std::int64_t>(bytes.size() / kQuestionRecordSize);
  // If the header names 50 and the file has 20 whole records, reading stops at record 20 with 19
  // questions. A last record below 2 gives an empty list.
  const std::int64_t last =
      std::min(DecodeQuestionHeader(bytes.substr(0, kQuestionRecordSize)), records);
  std::vector<QuestionRecord> questions;
  for (std::int64_t n = kFirstQuestionRecord; n <= last; ++n) {
    questions.push_back(DecodeQuestionRecord(
        bytes.substr(static_cast<std::size_t>(n - 1) * kQuestionRecordSize, kQuestionRecordSize)));
  }
  return questions;
}

}  // namespace trivarch
