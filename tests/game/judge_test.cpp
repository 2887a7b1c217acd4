// Judging a guess against the answer and the mask it leaves: only the characters this
// guess has right in their places show, blanks stay, and a match must be exact.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game.h"
#include "records/question_bank.h"

namespace trivarch {
namespace {

class JudgeTest : public ::testing::Test {
 protected:
  void Ask(const std::string& answer) {
    question.answer = answer;
    question.mask = AnswerMask(answer);
  }
  // True when the guess is right; `guess` keeps it as the judge left it.
  bool Guess(const std::string& typed) {
    guess = typed;
    return JudgeGuess(guess, question);
  }
  const std::string& Mask() const { return question.mask; }

  CurrentQuestion question;
  std::string guess;
};

TEST_F(JudgeTest, EachWrongGuessShowsOnlyWhatItHasRightInPlace) {
  struct Step {
    const char* guess;
    const char* mask;
  };
  struct Case {
    const char* answer;
    const char* firstMask;
    std::vector<Step> steps;
  };
  const std::vector<Case> cases = {
      {"NEW YORK",
       "*** ****",
       {{"new jersey", "NEW **R*"},
        // Longer than the answer: every character is revealed, yet it is wrong.
        {"NEW YORKS", "NEW YORK"},
        // What the last guess revealed turns back into asterisks when this one misses.
        {"NEWARK", "NEW ****"},
        {"", "*** ****"}}},
      {"1492", "NNNN", {{"1400", "14**"}, {"92", "****"}}},
      // Punctuation the guess does not repeat in place becomes an asterisk too.
      {"ABC 123-X", "*** NNN-*", {{"ABC 123X", "ABC 123**"}, {"xyz 999-x", "*** ***-X"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    Ask(c.answer);
    EXPECT_EQ(Mask(), c.firstMask);
    for (const Step& s : c.steps) {
      SCOPED_TRACE(s.guess);
      EXPECT_FALSE(Guess(s.guess));
      EXPECT_EQ(Mask(), s.mask);
    }
  }
}

TEST_F(JudgeTest, ALowerCaseGuessMatchesButNoExtraBlankDoes) {
  struct Case {
    const char* guess;
    bool correct;
  };
  for (const Case& c : {Case{"new york", true}, Case{"New York", true}, Case{"NEW YORK", true},
                        Case{" NEW YORK", false}, Case{"NEW YORK ", false},
                        Case{"NEW  YORK", false}, Case{"NEWYORK", false}, Case{"-1", false}}) {
    SCOPED_TRACE(c.guess);
    Ask("NEW YORK");
    EXPECT_EQ(Guess(c.guess), c.correct);
    if (c.correct) {
      EXPECT_EQ(Mask(), "*** ****") << "a correct answer leaves the mask alone";
    }
  }
}

TEST_F(JudgeTest, TheGuessIsUpperCasedInPlace) {
  Ask("PARIS");
  Guess("rome");
  EXPECT_EQ(guess, "ROME");
  EXPECT_EQ(Mask(), "*****");
}

}  // namespace
}  // namespace trivarch
