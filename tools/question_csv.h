// The text form of a question bank, as the sysop edits it: one question per line in
// the new-question file's own format, question,answer,author, so the lines players
// entered can be reviewed and compiled into a question file as they stand. An empty
// author stands for a question of the previous release.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "records/question_record.h"

namespace trivarch {

// A line that cannot become a record; `lineNumber` counts from 1.
struct QuestionCsvError : std::runtime_error {
  QuestionCsvError(int lineNumber, const std::string& problem)
      : std::runtime_error("line " + std::to_string(lineNumber) + ": " + problem),
        lineNumber(lineNumber) {}
  int lineNumber;
};

// Every non-blank line (CR LF or LF ended) as a question, fields trimmed of blanks;
// throws QuestionCsvError for the first line without exactly three fields, with an
// empty question or answer, or with a text too long for its field.
std::vector<QuestionRecord> ParseQuestionCsv(std::string_view text);
// One line of that form, with the same refusals.
QuestionRecord ParseQuestionLine(int lineNumber, std::string_view line);
// One line per question, LF ended; "PREVIOUS RELEASE" printed as an empty author.
std::string FormatQuestionCsv(const std::vector<QuestionRecord>& questions);

// The bytes of a question file: the header naming the last record, then the questions
// as records 2 .. n+1.
std::string BuildQuestionFile(const std::vector<QuestionRecord>& questions);
// The questions of a question file's bytes, records 2 up to the header's last question
// or the end of the file, whichever comes first. Throws std::runtime_error when the
// bytes hold no header.
std::vector<QuestionRecord> ReadQuestionFile(std::string_view bytes);

}  // namespace trivarch
