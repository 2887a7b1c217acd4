// Judging a guess against the answer and the mask it leaves: only the characters this
// guess has right in their places show, blanks stay, and a match must be exact.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game.h"
#include "records/question_bank.h"
#include "support/test_door.h"

namespace trivarch {
namespace {

using testing::TestDoor;

class JudgeTest : public ::testing::Test {
 protected:
  void Ask(const std::string& answer) {
    game.bank.current.answer = answer;
    game.bank.current.mask = AnswerMask(answer);
  }
  // One guess as the guess loop judges it: both results cleared first.
  void Guess(const std::string& typed) {
    t.door.state.LastInput = typed;
    game.MissedOnce = 0;
    game.AnsweredCorrectly = 0;
    game.JudgeGuess();
  }
  const std::string& Mask() const { return game.bank.current.mask; }

  TestDoor t;
  Game game{t.door};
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
      Guess(s.guess);
      EXPECT_EQ(Mask(), s.mask);
      EXPECT_EQ(game.AnsweredCorrectly, 0);
      EXPECT_EQ(game.MissedOnce, 1);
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
    Guess(c.guess);
    EXPECT_EQ(game.AnsweredCorrectly, c.correct ? 1 : 0);
    EXPECT_EQ(game.MissedOnce, c.correct ? 0 : 1);
    if (c.correct) {
      EXPECT_EQ(Mask(), "*** ****") << "a correct answer leaves the mask alone";
    }
  }
}

TEST_F(JudgeTest, TheGuessIsUpperCasedInPlace) {
  Ask("PARIS");
  Guess("rome");
  EXPECT_EQ(t.door.state.LastInput, "ROME");
  EXPECT_EQ(Mask(), "*****");
}

}  // namespace
}  // namespace trivarch
