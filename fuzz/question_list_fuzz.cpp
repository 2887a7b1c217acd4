// The sysop's question list as trivarch-qbank build reads it, and the players' lines as
// review and merge read them. A list that builds must come back from the bank, and from
// dump's text, as the same questions.
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_input.h"
#include "tools/question_csv.h"
#include "tools/question_review.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace trivarch;
  const std::string_view text = fuzz::AsText(data, size);
  ReadEnteredQuestions(text);
  QuestionsInList(text);
  std::vector<QuestionRecord> questions;
  try {
    questions = ParseQuestionCsv(text);
  } catch (const QuestionCsvError&) {
    return 0;
  }
  if (ReadQuestionFile(BuildQuestionFile(questions)) != questions) std::abort();
  if (ParseQuestionCsv(FormatQuestionCsv(questions)) != questions) std::abort();
  return 0;
}
