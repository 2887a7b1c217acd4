// The text form of a question bank, as the sysop edits it: one question per line in
// the new-question file's own format, question,answer,author, so the lines players
// entered can be reviewed and compiled into a question file as they stand. An empty
// author stands for a question of the previous release.
//
// The list is UTF-8 (what a sysop's editor writes) with the usual CSV quoting; the
// records hold CP437, the door's character set, with questions and answers in upper
// case as the game compares a guess. Whatever the game could not show or match is
// refused with the place to mend, never cut or kept silently.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "records/question_record.h"

namespace trivarch {

// A line that cannot become a record; `lineNumber` counts from 1, `column` counts
// characters from 1 (0 when the problem is a whole field's).
struct QuestionCsvError : std::runtime_error {
  QuestionCsvError(int lineNumber, const std::string& problem, std::size_t column = 0)
      : std::runtime_error("line " + std::to_string(lineNumber) +
                           (column ? ", column " + std::to_string(column) : std::string()) + ": " +
                           problem),
        lineNumber(lineNumber),
        column(column) {}
  int lineNumber;
  std::size_t column;
};

// Every non-blank line (CR LF or LF ended; a UTF-8 byte-order mark at the start is
// skipped) as a question; throws QuestionCsvError for the first line that
// ParseQuestionLine refuses.
std::vector<QuestionRecord> ParseQuestionCsv(std::string_view text);
// One UTF-8 line of that form: translated to CP437, split by the CSV rules, then
// QuestionFromFields.
QuestionRecord ParseQuestionLine(int lineNumber, std::string_view line);
// UTF-8 text as CP437; throws QuestionCsvError naming the column of a broken sequence,
// a character CP437 lacks, or a control code (only the tab passes, as a blank).
std::string Utf8TextToCp437(int lineNumber, std::string_view utf8);
// A question from its three CP437 fields: each trimmed of blanks, the question and the
// answer upper-cased. Throws QuestionCsvError unless there are exactly three fields, the
// question and the answer are not empty, no field holds a tab or control code, and each
// fits its record field whole.
QuestionRecord QuestionFromFields(int lineNumber, std::vector<std::string> fields);

// One line per question, LF ended, in UTF-8 and quoted where needed, so that the list
// builds the same records again; "PREVIOUS RELEASE" printed as an empty author.
std::string FormatQuestionCsv(const std::vector<QuestionRecord>& questions);

// What makes two questions the same one: the text upper-cased with its blanks removed.
std::string SameQuestionKey(std::string_view questionText);

// The bytes of a question file: the header naming the last record, then the questions
// as records 2 .. n+1.
std::string BuildQuestionFile(const std::vector<QuestionRecord>& questions);
// The questions of a question file's bytes, records 2 up to the header's last question
// or the end of the file, whichever comes first. Throws std::runtime_error when the
// bytes hold no header.
std::vector<QuestionRecord> ReadQuestionFile(std::string_view bytes);

}  // namespace trivarch
