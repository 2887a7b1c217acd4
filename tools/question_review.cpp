/*
 * Turns the lines players entered into records or stated problems, gathers a verdict on each, and
 * moves the accepted ones into the sysop's list. ReadEnteredQuestions and QuestionsInList supply
 * the entries and the keys already listed; MergeAll decides without asking and ReviewEach asks the
 * sysop. Both return a ReviewOutcome that ApplyReview carries out, and nothing here writes to disk
 * before that. Verdicts match entries by index, so the same entries must be given to the deciding
 * step and to ApplyReview.
 */
#include "tools/question_review.h"

#include "platform/dos_files.h"
#include "platform/errors.h"
#include "platform/text.h"
#include "platform/utf8_line.h"
#include "tools/question_csv.h"
#include "tools/quoted_csv.h"
#include "tools/sysop_files.h"

namespace trivarch {
namespace {

// A line of the new-question file as a question; its author cut to what the field holds.
std::optional<QuestionRecord> Parse(int lineNumber, const std::string& line, std::string& problem) {
  try {
    std::vector<std::string> fields = SplitQuotedCsvFields(line);
    // The cut must come before QuestionFromFields, which refuses a field that does not fit. CP437
    // has one byte per character, so no character is split.
    if (fields.size() == 3 && fields[2].size() > kEnteredByWidth) fields[2].resize(kEnteredByWidth);
    return QuestionFromFields(lineNumber, std::move(fields));
  } catch (const CsvQuotingError& e) {
    problem = QuestionCsvError(lineNumber, e.what(), e.column).what();
  } catch (const QuestionCsvError& e) {
    problem = e.what();
  }
  return std::nullopt;
}

void Show(const EnteredQuestion& q, std::size_t index, std::size_t count, std::ostream& out) {
  out << "\nQuestion " << index + 1 << " of " << count << " (line " << q.lineNumber << ")";
  if (!q.record) {
    out << "\n  " << Cp437ToUtf8(q.line) << "\n  PROBLEM: " << q.problem << "\n";
    return;
  }
  const std::string& by = q.record->enteredBy;
  out << (by == kPreviousRelease ? "" : ", entered by " + Cp437ToUtf8(by)) << "\n"
      << "  Q: " << Cp437ToUtf8(q.record->questionText) << "\n"
      << "  A: " << Cp437ToUtf8(q.record->answerText) << "\n";
}

// Asks for a new question and answer (typed in UTF-8), Enter keeping each; the edited
// entry is checked again.
EnteredQuestion Edit(const EnteredQuestion& q, std::istream& in, std::ostream& out) {
  // An entry without a record starts from a default one; nothing of the refused line is carried
  // over.
  const QuestionRecord old = q.record.value_or(QuestionRecord{});
  std::string question, answer;
  out << "Question [" << Cp437ToUtf8(old.questionText) << "]: " << std::flush;
  // If the input ends at either prompt the entry comes back unchanged, even when a new question
  // was already typed.
  if (!std::getline(in, question)) return q;
  out << "Answer [" << Cp437ToUtf8(old.answerText) << "]: " << std::flush;
  if (!std::getline(in, answer)) return q;
  EnteredQuestion edited = q;
  edited.problem.clear();
  edited.record.reset();
  try {
    std::vector<std::string> fields = {old.questionText, old.answerText,
                                       old.enteredBy == kPreviousRelease ? "" : old.enteredBy};
    // Only typed text is translated: the old fields are CP437 already and would be misread as
    // UTF-8. An answer of nothing but blanks counts as Enter and keeps the old field.
    if (!Trim(question).empty()) fields[0] = Utf8TextToCp437(q.lineNumber, Trim(question));
    if (!Trim(answer).empty()) fields[1] = Utf8TextToCp437(q.lineNumber, Trim(answer));
    edited.record = QuestionFromFields(q.lineNumber, std::move(fields));
  } catch (const QuestionCsvError& e) {
    edited.problem = e.what();
  }
  return edited;
}

// The verdict on accepting a question that can be stored: kListed when the list (or an
// earlier acceptance) has it already.
Verdict Accept(const QuestionRecord& record, std::set<std::string>& listed,
               ReviewOutcome& outcome) {
  // The insert is both the test and the note for later entries. "Who is it?" and "WHO IS IT ?"
  // give one key, so the second of them comes back as kListed and is not stored.
  if (!listed.insert(SameQuestionKey(record.questionText)).second) return Verdict::kListed;
  outcome.accepted.push_back(record);
  return Verdict::kAccepted;
}

}  // namespace

std::vector<EnteredQuestion> ReadEnteredQuestions(std::string_view text) {
  std::vector<EnteredQuestion> entered;
  ForEachCsvLine(text, [&](int lineNumber, std::string_view line) {
    EnteredQuestion q{lineNumber, std::string(line), std::nullopt, {}};
    q.record = Parse(lineNumber, q.line, q.problem);
    entered.push_back(std::move(q));
  });
  return entered;
}

std::set<std::string> QuestionsInList(std::string_view listText) {
  std::set<std::string> keys;
  ForEachCsvLine(listText, [&](int lineNumber, std::string_view line) {
    try {
      // The list is UTF-8, but ParseQuestionLine gives CP437, so these keys can be compared with
      // those of the entered lines.
      keys.insert(SameQuestionKey(ParseQuestionLine(lineNumber, line).questionText));
    } catch (const QuestionCsvError&) {
    }
  });
  return keys;
}

// `listed` is taken by value because Accept adds to it; the caller's set stays as it was.
ReviewOutcome MergeAll(const std::vector<EnteredQuestion>& entered, std::set<std::string> listed) {
  ReviewOutcome outcome;
  for (const EnteredQuestion& q : entered) {
    outcome.verdicts.push_back(q.record ? Accept(*q.record, listed, outcome) : Verdict::kUndecided);
  }
  return outcome;
}

ReviewOutcome ReviewEach(const std::vector<EnteredQuestion>& entered,
                         const std::set<std::string>& listed, std::istream& in, std::ostream& out) {
  ReviewOutcome outcome;
  // Filled in advance, so that returning at any point still leaves one verdict per entry.
  outcome.verdicts.assign(entered.size(), Verdict::kUndecided);
  std::set<std::string> known = listed;
  for (std::size_t i = 0; i < entered.size();) {
    // Edits are made to this copy. If the sysop then skips or quits, they are dropped, and
    // ApplyReview writes back the line as it was entered.
    EnteredQuestion q = entered[i];
    for (bool decided = false; !decided;) {
      Show(q, i, entered.size(), out);
      // `known` also holds what was accepted earlier in this review, and the check runs again
      // after each edit.
      if (q.record && known.contains(SameQuestionKey(q.record->questionText)))
        out << "  (already in the list)\n";
      out << "[a]ccept, [e]dit, [r]eject, [s]kip, [q]uit: " << std::flush;
      std::string answer;
      if (!std::getline(in, answer)) return outcome;
      // An answer that matches none of the choices decides nothing, so the question is shown
      // again.
      const std::string choice = UpperCase(Trim(answer));
      if (choice == "Q") return outcome;
      if (choice == "S") decided = true;
      if (choice == "R") {
        outcome.verdicts[i] = Verdict::kRejected;
        decided = true;
      }
      if (choice == "E") q = Edit(q, in, out);
      if (choice == "A" && !q.record) out << "It cannot be stored as it is: edit or reject it.\n";
      if (choice == "A" && q.record) {
        outcome.verdicts[i] = Accept(*q.record, known, outcome);
        if (outcome.verdicts[i] == Verdict::kListed)
          out << "It is in the list already: not added again.\n";
        decided = true;
      }
    }
    ++i;
  }
  return outcome;
}

namespace {

bool AppendToList(const std::string& csvPath, const std::vector<QuestionRecord>& accepted,
                  std::ostream& err) {
  if (accepted.empty()) return true;
  const std::string existing = ReadSysopFile(csvPath).value_or("");
  std::string text = FormatQuestionCsv(accepted);
  // A last line without an end would otherwise run into the first new question. This comes before
  // the CR LF step so that the added line end is converted too.
  if (!existing.empty() && existing.back() != '\n') text.insert(0, "\n");
  // Keep the list's own line ends.
  if (existing.find("\r\n") != std::string::npos) {
    std::string crlf;
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    text = crlf;
  }
  try {
    ReplaceFileBytes(csvPath, existing + text, 0, Flush::kToDisk);
  } catch (const BasicError& e) {
    err << e.what() << "; nothing changed\n";
    return false;
  }
  return true;
}

bool ReplaceFile(const std::string& path, const std::string& bytes, std::ostream& err) {
  try {
    ReplaceFileBytes(path, bytes, 0, Flush::kToDisk);
  } catch (const BasicError& e) {
    err << e.what() << "; not rewritten\n";
    return false;
  }
  return true;
}

}  // namespace

bool ApplyReview(const std::string& newqPath, const std::string& original,
                 const std::vector<EnteredQuestion>& entered, const ReviewOutcome& outcome,
                 const std::string& csvPath, std::ostream& err) {
  // The list goes first. If the second write fails, the accepted lines are still in the
  // new-question file, and a later review that reads the list again finds them as kListed instead
  // of adding them twice.
  if (!AppendToList(csvPath, outcome.accepted, err)) return false;
  std::string kept;
  bool anyDecided = false;
  for (std::size_t i = 0; i < entered.size(); ++i) {
    if (outcome.verdicts[i] == Verdict::kUndecided)
      kept += entered[i].line + "\r\n";
    else
      anyDecided = true;
  }
  // With every entry undecided there is nothing to take out, so the new-question file is not
  // touched.
  if (!anyDecided) return true;
  // The game may have appended questions while the sysop was reviewing: they stay.
  const std::string now = ReadSysopFile(newqPath).value_or("");
  // What was read must still be the start of the file. If 120 bytes were read and the file now has
  // 150, the last 30 are new lines and are carried over behind the kept ones; a shorter or altered
  // start stops the rewrite.
  if (now.compare(0, original.size(), original) != 0) {
    err << newqPath << ": changed during the review; left as it is, so the questions just "
        << "added to " << csvPath << " are still in it\n";
    return false;
  }
  return ReplaceFile(newqPath, kept + now.substr(original.size()), err);
}

}  // namespace trivarch
