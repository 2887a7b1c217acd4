// Asking the question: the rules screen, the question box, the timed guesses with the
// retry prompt in between, the shrinking stake, time-outs and what only the sysop sees.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game_fixture.h"
#include "tests/support/case_names.h"

namespace trivarch {
namespace {

using testing::CaseName;
using testing::CentredRow;
using testing::GameTest;
using testing::kTestToday;
using testing::Occurrences;
using testing::PaddedRow;
using testing::RowsOf;
using testing::SplitLines;
using testing::TestDoor;

// The caller in place 2 challenges place 1 and passes the rules screen; the question
// is the bank's first, answer PARIS.
constexpr const char* kToTheFirstGuess = "1\r\r";

// The caller sits in place 2 of four, so there is just one player above to challenge. The call
// type is a parameter so that a derived fixture can run the same board as a local call.
class QuestionTest : public GameTest {
 protected:
  explicit QuestionTest(TestDoor::Call call = TestDoor::Call::kRemote) : GameTest(call) {
    WriteBank();
    WriteRoster(2, 4);
  }
};

// The expected results are those at the end of the game. guessesMade is the number of the last
// guess taken, so giving up after the first wrong one leaves it at 1.
struct Guessing {
  const char* name;
  const char* guesses;  // after the rules screen
  int retryPrompts;
  bool failed;
  int guessesMade;
  friend void PrintTo(const Guessing& g, std::ostream* os) { *os << g.name; }
};

class GuessingTest : public QuestionTest, public ::testing::WithParamInterface<Guessing> {};

TEST_P(GuessingTest, RetryPromptsComeBetweenGuessesAndTheClosingScreenOnlyAfterAFailure) {
  const Guessing& g = GetParam();
  Load();
  EXPECT_EQ(Play(std::string(kToTheFirstGuess) + g.guesses), -1);
  EXPECT_FALSE(KeysLeft());
  const std::string seen = Seen();
  EXPECT_EQ(Occurrences(seen, "Would you like to try again? (Y/n) "), g.retryPrompts);
  // A wrong guess is announced together with the offer of another try. The last chance has no such
  // offer: three wrong guesses give two of these lines and then the closing screen.
  EXPECT_EQ(Occurrences(seen, "Sorry your answer was incorrect"), g.retryPrompts);
  EXPECT_EQ(Occurrences(seen, "Sorry all your answers were incorrect!"), g.failed ? 1 : 0);
  EXPECT_EQ(Occurrences(seen, "Better luck next time!!"), g.failed ? 1 : 0);
  EXPECT_EQ(Occurrences(seen, "Congratulations You answered correctly!!"), g.failed ? 0 : 1);
  EXPECT_EQ(played.GuessNumber, g.guessesMade);
  EXPECT_EQ(played.AnsweredCorrectly, !g.failed);
  // MissedOnce follows the outcome of the whole question, not a single guess. The case that is
  // right at the third try has two wrong guesses and still expects false.
  EXPECT_EQ(played.MissedOnce, g.failed);
  // A failed challenge is counted for the defender; the caller's day is stored either way.
  EXPECT_EQ(Stored(1).timesChallenged, 1);
  EXPECT_EQ(Stored(1).timesLost, g.failed ? 0 : 1);
  EXPECT_EQ(Stored(2).lastPlayed, kTestToday);
}

// Enter at the retry prompt means yes. The winning scripts end with one more Enter for the
// congratulations pause, which the failing ones do not have.
INSTANTIATE_TEST_SUITE_P(
    Guesses, GuessingTest,
    ::testing::Values(Guessing{"ThreeWrong", "rome\ry\rlyon\ry\rnice\r", 2, true, 3},
                      Guessing{"RightAtOnce", "paris\r\r", 0, false, 1},
                      Guessing{"RightAtTheThird", "rome\r\rlyon\rY\rParis\r\r", 2, false, 3},
                      Guessing{"GivesUp", "rome\rn\r", 1, true, 1},
                      Guessing{"GivesUpInUpperCase", "rome\ry\rlyon\rN\r", 2, true, 2}),
    CaseName());

TEST_F(QuestionTest, GuessLinesInTheLogCarryTheGuessAsTyped) {
  Load();
  EXPECT_EQ(Play(std::string(kToTheFirstGuess) + "rome\ry\rParis\r\r"), -1);
  const std::vector<std::string> log = SplitLines(Log());
  // The defender's name is logged with its padding, so the trailing blanks are part of the
  // expected line.
  const std::vector<std::string> expected = {
      "User elected to play",
      "User challenged ANN PLACE1                    ",
      "Question: WHAT IS THE CAPITAL OF FRANCE",
      "Guess  1 rome",
      "Guess  2 Paris",
      "User answered correctly",
  };
  EXPECT_EQ(log, expected);
  // Splitting into lines hides how the last one ends, so the final line break is checked
  // separately.
  EXPECT_EQ(Log().substr(Log().size() - 2), "\r\n");
}

TEST_F(QuestionTest, TheRulesScreenNamesTheDefenderAndTheLimits) {
  game.settings.PointsMode = true;
  game.settings.Chances = 4;
  game.settings.MinutesPerGuess = 2;
  Load();
  std::string screen;
  t.line->Type("1\r");
  // The screen is copied while the rules wait for Enter. The keys then pass them, answer correctly
  // and leave the last pause.
  AtFirstWait("\rparis\r\r", &screen);
  EXPECT_EQ(t.ExpectExit([&] { played = game.PlayGame(); }), -1);
  const std::vector<std::string> rows = RowsOf(screen);
  EXPECT_EQ(rows[1], PaddedRow(1, "The format of the answer will be shown to you"));
  EXPECT_EQ(rows[3], PaddedRow(1, "All alpha characters will be shown as a *"));
  EXPECT_EQ(rows[5], PaddedRow(1, "All numeric characters(digits) will be shown as a N"));
  EXPECT_EQ(rows[7],
            PaddedRow(1, "There can be any combination of *'s or N's and will be shown that way"));
  EXPECT_EQ(
      rows[9],
      PaddedRow(1, "Special characters (!@#$%^&*()_+) will be shown as they appear in the answer"));
  // The number takes two columns, so a single digit has an extra blank before it.
  EXPECT_EQ(rows[11], PaddedRow(1, "You will have  4 chances to answer correctly"));
  EXPECT_EQ(rows[13], PaddedRow(1, "If your answer is wrong ANN PLACE1 will receive 500 points"));
  EXPECT_EQ(rows[15], PaddedRow(1, "You will have  2 minutes for each guess"));
  EXPECT_EQ(rows[18], CentredRow("Remember be a Gentleman!"));
  EXPECT_EQ(rows[20], CentredRow("G O O D   L U C K !"));
}

TEST_F(QuestionTest, BoxTitlesCountTheGuessesAndShowTheShrinkingStake) {
  struct Case {
    const char* what;
    bool points;
    bool shrink;
    std::vector<std::string> titles;
    const char* afterTheGuesses;  // points mode: Enter after "has just earned another 500 points"
  };
  const std::vector<Case> cases = {
      {"points, shrinking",
       true,
       true,
       {"First guess -  2500 points", "Second guess -  2400 points", "Third guess -  2300 points",
        "Fourth guess -  2200 points", "Five guess -  2100 points"},
       "\r"},
      {"points, fixed",
       true,
       false,
       {"First guess -  2500 points", "Second guess -  2500 points", "Five guess -  2500 points"},
       "\r"},
      {"pyramid",
       false,
       true,
       {"First guess", "Second guess", "Third guess", "Fourth guess", "Five guess"},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases share one game, so the state left by the last one has to go: the text already
    // sent, the question pointer, and the roster with the caller's day used and the defender's new
    // points.
    t.fakeLine.ClearSent();
    std::filesystem::remove(dir / "nextques.dat");
    WriteRoster(4, 6);
    game.settings.PointsMode = c.points;
    game.settings.ShrinkStake = c.shrink;
    game.settings.StakeDecrement = 100;
    game.settings.Chances = 5;
    Load();
    // Five wrong guesses with Enter at the four retry prompts between them. With 100 taken off for
    // each earlier guess, the fifth is worth 2500 - 4 * 100 = 2100.
    EXPECT_EQ(Play(std::string("1\r\r"
                               "a\r\rb\r\rc\r\rd\r\re\r") +
                   c.afterTheGuesses),
              -1);
    EXPECT_FALSE(KeysLeft());
    const std::string seen = Seen();
    for (const std::string& title : c.titles)
      EXPECT_NE(seen.find(title), std::string::npos) << title;
    // The number of chances is 5, so a sixth title would mean that the loop ran once too often.
    EXPECT_EQ(seen.find("Sixth guess"), std::string::npos);
  }
}

TEST_F(QuestionTest, TheAnswerBoxAndWhatOnlyTheSysopSees) {
  game.settings.ShowAuthor = true;
  Load();
  std::string screen;
  t.line->Type(kToTheFirstGuess);
  AtFirstWait("paris\r\r", &screen);
  EXPECT_EQ(t.ExpectExit([&] { played = game.PlayGame(); }), -1);
  const std::vector<std::string> rows = RowsOf(screen);
  // Only the start of each row is compared, which leaves out the rest of the box to the right.
  EXPECT_EQ(rows[3].substr(0, 33), "\xba WHAT IS THE CAPITAL OF FRANCE  ");
  EXPECT_EQ(rows[4].substr(0, 34), "\xba Question Entered by: MARY JONES ");
  // The clue has one star for each letter of PARIS.
  EXPECT_EQ(rows[8].substr(0, 22), "\xba Clue:        *****  ");
  EXPECT_EQ(rows[9].substr(0, 15), "\xba Your Answer: ");
  EXPECT_NE(rows[6].find("First guess"), std::string::npos);
  // Row 23 of the local screen holds the answer for the sysop; the caller never gets it.
  EXPECT_EQ(rows[23], PaddedRow(1, "Correct answer is PARIS"));
  EXPECT_EQ(Seen().find("Correct answer is"), std::string::npos);
  // The caller types the answer in lower case, so the echo cannot match this. Upper case could
  // come only from the stored answer.
  EXPECT_EQ(Seen().find("PARIS"), std::string::npos);
}

// /NS, written either way a sysop might, keeps the answer off the sysop's screen too.
class NoAnswerSwitchTest : public GameTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // The switch is passed as a command-line argument after the configuration file, so it goes
  // through the real parsing.
  NoAnswerSwitchTest() : GameTest(TestDoor::Call::kRemote, {"trivarch.cfg", GetParam()}) {
    WriteBank();
    WriteRoster(2, 4);
  }
};

TEST_P(NoAnswerSwitchTest, TheSysopDoesNotSeeTheAnswerEither) {
  // The switches take effect through this call, so it has to come before the game is played.
  EXPECT_FALSE(game.ReadGameSwitches());
  Load();
  std::string screen;
  t.line->Type(kToTheFirstGuess);
  AtFirstWait("paris\r\r", &screen);
  EXPECT_EQ(t.ExpectExit([&] { played = game.PlayGame(); }), -1);
  // A correct guess proves that the question was really asked. Otherwise the missing answer line
  // could just mean that the game ended early.
  EXPECT_TRUE(played.AnsweredCorrectly);
  EXPECT_EQ(screen.find("Correct answer is"), std::string::npos);
}

// The switches contain characters that are not allowed in a test name, so the names are chosen by
// index.
INSTANTIATE_TEST_SUITE_P(Spellings, NoAnswerSwitchTest, ::testing::Values("/NS", "-ns"),
                         [](const auto& info) { return info.index == 0 ? "Slash" : "DashLower"; });

class LocalQuestionTest : public QuestionTest {
 protected:
  LocalQuestionTest() : QuestionTest(TestDoor::Call::kLocal) {}
};

TEST_F(LocalQuestionTest, InALocalCallTheAnswerIsNeverShown) {
  Load();
  std::string screen;
  t.TypeLocally(kToTheFirstGuess);
  // The copy is taken before the guess is typed, while the question box is waiting. The callback
  // must be set before PlayGame, which does not return until the game is over.
  t.clock.After(1000, [&] {
    screen = Screen();
    t.TypeLocally("paris\r\r");
  });
  EXPECT_EQ(t.ExpectExit([&] { played = game.PlayGame(); }), -1);
  EXPECT_TRUE(played.AnsweredCorrectly);
  // The clue shows that the copy caught the question box, so the check below is not passed by an
  // empty screen.
  EXPECT_NE(screen.find("Clue:"), std::string::npos);
  EXPECT_EQ(screen.find("Correct answer is"), std::string::npos);
}

TEST_F(QuestionTest, AGuessThatTimesOutIsReportedAndTheRetryPromptFollows) {
  Load();
  // No key during the first guess: its one minute runs out; "n" at the retry prompt.
  t.clock.After(70'000, [this] { t.line->Type("n\r"); });
  // The first guess runs out after about 60 seconds. The "n" arrives at 70, inside the minute that
  // the retry prompt allows, and is therefore taken as its reply and not as a guess.
  EXPECT_EQ(Play(kToTheFirstGuess), -1);
  EXPECT_GE(t.clock.waitedMs(), 61'000);
  const std::string seen = Seen();
  EXPECT_NE(seen.find("Keyboard time out!"), std::string::npos);
  // A time-out has its own message in place of the one for a wrong answer, although it uses up a
  // chance in the same way.
  EXPECT_EQ(seen.find("Sorry your answer was incorrect"), std::string::npos);
  EXPECT_EQ(Occurrences(seen, "Would you like to try again? (Y/n) "), 1);
  EXPECT_NE(seen.find("Sorry all your answers were incorrect!"), std::string::npos);
  // A guess that timed out is logged as -1 where the typed text would stand.
  EXPECT_NE(Log().find("Guess  1 -1\r\n"), std::string::npos);
}

TEST_F(QuestionTest, ATimeOutAtTheRetryPromptGoesOn) {
  Load();
  // Nothing typed at all: each guess and each retry prompt runs out its minute, so the
  // keyboard inactivity limit is never reached and all three guesses are used.
  EXPECT_EQ(Play(kToTheFirstGuess), -1);
  EXPECT_EQ(played.GuessNumber, 3);
  // All three guesses time out, as the log shows, but the message comes twice: the last time-out
  // leads straight to the closing screen. A retry prompt left unanswered counts as yes.
  EXPECT_EQ(Occurrences(Seen(), "Keyboard time out!"), 2);
  EXPECT_EQ(Occurrences(Log(), " -1\r\n"), 3);
  EXPECT_EQ(Stored(1).timesChallenged, 1);
}

TEST_F(QuestionTest, FiveMinutesOfSilenceEndTheCallWithTheDayUsed) {
  // A guess this long no longer ends before the inactivity limit does, so the call is dropped in
  // the middle of the guess. The exit code is then 0 instead of -1.
  game.settings.MinutesPerGuess = 5;
  Load();
  EXPECT_EQ(Play(kToTheFirstGuess), 0);
  EXPECT_EQ(Seen().find("Keyboard time out!"), std::string::npos);
  // The caller's day is stored before the guessing starts, so breaking off does not give it back.
  // The defender's count is settled afterwards and is not reached.
  EXPECT_EQ(Stored(2).lastPlayed, kTestToday);
  EXPECT_EQ(Stored(1).timesChallenged, 0) << "the defender gets nothing";
}

}  // namespace
}  // namespace trivarch
