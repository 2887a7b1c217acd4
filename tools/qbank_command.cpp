/*
 * Runs the question bank tool: the first word and the number of words choose a command, and each
 * command returns the exit code. Build and dump convert between the list and the compiled file.
 * Review and merge share one path, which reads the entered questions, decides on each, applies the
 * decisions and then reports. Results go to `out`, and failures to `err`.
 */
#include "tools/qbank_command.h"

#include <iostream>
#include <optional>
#include <set>

#include "platform/dos_files.h"
#include "platform/errors.h"
#include "tools/question_csv.h"
#include "tools/question_review.h"
#include "tools/sysop_files.h"

namespace trivarch {

namespace {

constexpr const char* kUsage =
    "usage: trivarch-qbank build QUESTIONS.csv OUT.dat\n"
    "       trivarch-qbank dump FILE.dat\n"
    "       trivarch-qbank review NEWQ.TXT QUESTIONS.csv\n"
    "       trivarch-qbank merge NEWQ.TXT QUESTIONS.csv\n";

// The whole list is parsed and encoded in memory before the target is touched, so a bad line
// leaves an existing question file as it was.
int Build(const std::string& source, const std::string& target, std::ostream& out,
          std::ostream& err) {
  std::optional<std::string> text = ReadSysopFile(source);
  if (!text) {
    err << source << ": cannot be read\n";
    return kQbankBadInput;
  }
  std::vector<QuestionRecord> questions;
  // The parser throws at the first bad line, so one run reports one mistake.
  try {
    questions = ParseQuestionCsv(*text);
  } catch (const QuestionCsvError& e) {
    err << source << ": " << e.what() << "; nothing written\n";
    return kQbankBadInput;
  }
  if (questions.empty()) {
    err << source << ": no questions; nothing written\n";
    return kQbankBadInput;
  }
  const std::string bytes = BuildQuestionFile(questions);
  try {
    ReplaceFileBytes(target, bytes, 0, Flush::kToDisk);
  } catch (const BasicError& e) {
    err << e.what() << "; nothing written\n";
    return kQbankBadInput;
  }
  out << target << ": " << questions.size() << " questions\n";
  return kQbankOk;
}

// The text is complete before any of it is printed, so a file that fails to decode prints no
// partial list. A file with a header and no questions prints nothing and counts as done.
int Dump(const std::string& source, std::ostream& out, std::ostream& err) {
  std::optional<std::string> bytes = ReadSysopFile(source);
  if (!bytes) {
    err << source << ": cannot be read\n";
    return kQbankBadInput;
  }
  try {
    out << FormatQuestionCsv(ReadQuestionFile(*bytes));
  } catch (const std::runtime_error& e) {
    err << source << ": " << e.what() << "\n";
    return kQbankBadInput;
  }
  return kQbankOk;
}

// What the review decided, line by line where it matters, and in sum; the number of
// questions left undecided.
int Report(const std::string& newq, const std::string& csv,
           const std::vector<EnteredQuestion>& entered, const ReviewOutcome& outcome,
           bool interactive, std::ostream& out, std::ostream& err) {
  int left = 0;
  int rejected = 0;
  int listed = 0;
  // Verdicts are matched to questions by index, so both lists must have the same order and length.
  for (std::size_t i = 0; i < entered.size(); ++i) {
    const Verdict verdict = outcome.verdicts[i];
    if (verdict == Verdict::kRejected) ++rejected;
    if (verdict == Verdict::kListed) {
      ++listed;
      // Messages for single lines belong to merge, where nobody was asked about the questions.
      if (!interactive)
        out << newq << ": line " << entered[i].lineNumber << ": already in " << csv
            << "; skipped\n";
    }
    if (verdict != Verdict::kUndecided) continue;
    // Of five questions with two accepted, one listed, one rejected and one undecided, the sum
    // reads 2, 1, 1 and 1 left, and 1 is returned.
    ++left;
    if (!interactive) err << newq << ": " << entered[i].problem << "; kept\n";
  }
  out << newq << ": " << outcome.accepted.size() << " accepted into " << csv << ", " << listed
      << " already there, " << rejected << " rejected, " << left
      << " left; run trivarch-qbank build to compile the list\n";
  return left;
}

// review (interactive) or merge (every question that can be stored).
int Review(const std::string& newq, const std::string& csv, std::istream* in, std::ostream& out,
           std::ostream& err) {
  const std::optional<std::string> original = ReadSysopFile(newq);
  if (!original) {
    err << newq << ": cannot be read\n";
    return kQbankBadInput;
  }
  const std::vector<EnteredQuestion> entered = ReadEnteredQuestions(*original);
  // A list that cannot be read counts as empty, so the first review can start without one.
  const std::set<std::string> listed = QuestionsInList(ReadSysopFile(csv).value_or(""));
  // A null `in` means merge. Either way this yields only decisions; the files are handled by
  // ApplyReview.
  const ReviewOutcome outcome =
      in ? ReviewEach(entered, listed, *in, out) : MergeAll(entered, listed);
  // Comes before the report, so that questions are not announced as accepted when storing them
  // failed.
  if (!ApplyReview(newq, *original, entered, outcome, csv, err)) return kQbankBadInput;
  const int left = Report(newq, csv, entered, outcome, in != nullptr, out, err);
  // Leaving a question undecided is a valid answer in a review, but in a merge it means one could
  // not be stored.
  return in || left == 0 ? kQbankOk : kQbankBadInput;
}

}  // namespace

int RunQbank(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return RunQbank(args, std::cin, out, err);
}

// The word counts must match exactly; a missing or extra word ends in the usage text.
int RunQbank(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
             std::ostream& err) {
  if (args.size() == 3 && args[0] == "review") return Review(args[1], args[2], &in, out, err);
  if (args.size() == 3 && args[0] == "merge") return Review(args[1], args[2], nullptr, out, err);
  if (args.size() == 3 && args[0] == "build") return Build(args[1], args[2], out, err);
  if (args.size() == 2 && args[0] == "dump") return Dump(args[1], out, err);
  err << kUsage;
  return kQbankUsage;
}

}  // namespace trivarch
