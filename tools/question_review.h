// The questions players entered (the game's new-question file, question,answer,name per
// line) on their way into the sysop's question list: each one accepted (appended to the
// list), edited, rejected, or left for later. Decided lines leave the new-question file;
// the rest stay, and so do lines the game appends while the sysop reviews.
#pragma once

#include <istream>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "records/question_record.h"

namespace trivarch {

struct EnteredQuestion {
  int lineNumber = 0;                    // in the new-question file, from 1
  std::string line;                      // as the game wrote it
  std::optional<QuestionRecord> record;  // nothing when the line cannot become a question
  std::string problem;                   // why not
};

// Every non-blank line of a new-question file, CP437 as the game writes it. A player's
// name longer than the author field is cut to fit.
std::vector<EnteredQuestion> ReadEnteredQuestions(std::string_view text);

// The SameQuestionKey of every question in a list's text (lines that cannot become a
// question are passed over: build refuses them anyway).
std::set<std::string> QuestionsInList(std::string_view listText);

// kListed: the list already holds the question; it leaves the new-question file
// without being added again.
enum class Verdict { kUndecided, kAccepted, kRejected, kListed };

struct ReviewOutcome {
  std::vector<Verdict> verdicts;         // one per entered question
  std::vector<QuestionRecord> accepted;  // as accepted (edits included), in order
};

// Accepts every question that can be stored and is not in `listed` (the keys of the
// list, QuestionsInList) nor accepted before it, leaving the others undecided.
ReviewOutcome MergeAll(const std::vector<EnteredQuestion>& entered, std::set<std::string> listed);
// Asks the sysop about each question on `out`, reading the answers from `in`; the end of
// the input or q ends the review, leaving the rest undecided. A question in `listed` is
// shown as such.
ReviewOutcome ReviewEach(const std::vector<EnteredQuestion>& entered,
                         const std::set<std::string>& listed, std::istream& in, std::ostream& out);

// Appends the accepted questions to the list at `csvPath`, then rewrites the
// new-question file without the decided lines (through a new file renamed over it,
// keeping anything appended since `original` was read). False with a message on `err`
// when a file cannot be written; the list is written first, so a failure never loses a
// question.
bool ApplyReview(const std::string& newqPath, const std::string& original,
                 const std::vector<EnteredQuestion>& entered, const ReviewOutcome& outcome,
                 const std::string& csvPath, std::ostream& err);

}  // namespace trivarch
