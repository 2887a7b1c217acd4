// Asking the question: the rules screen, the question box, and up to Chances timed
// guesses against the answer's mask, with the offer to try again in between.
#include <algorithm>
#include <string>

#include "game/game.h"
#include "platform/text.h"

namespace trivarch {

namespace {

// The guess boxes cycle down the screen, each in its own colour.
constexpr int kGuessRows[3] = {6, 11, 16};
// Indexed by the same cycle as kGuessRows, so both tables must keep the length that AskOneGuess
// uses as its modulus.
constexpr int kGuessColours[3] = {14, 11, 12};

}  // namespace

// Upper-cases the guess in place and wants an exact match, so the answer must already be in upper
// case. A wrong guess rewrites the mask from this guess alone: for PARIS, the guess "paint" leaves
// PA***, and a letter shown earlier is hidden again if the next guess misses it.
bool JudgeGuess(std::string& guess, CurrentQuestion& question) {
  guess = UpperCase(guess);
  if (guess == question.answer) return true;
  for (std::size_t i = 0; i < question.answer.size() && i < question.mask.size(); ++i) {
    // Blanks stay blank, so the caller keeps seeing where the words of the answer divide.
    if (question.mask[i] == ' ') continue;
    // The length test comes first because a guess may be shorter than the answer; positions past
    // its end count as misses.
    question.mask[i] =
        i < guess.size() && guess[i] == question.answer[i] ? question.answer[i] : '*';
  }
  return false;
}

// Runs one question from the rules to the closing text. The outcome stays in `challenge`, whose
// ChancesLeft is also the loop's stop signal: a right answer or a refusal in OfferRetry sets it to
// 0.
void Game::AskQuestion(Challenge& challenge) {
  ShowRules(challenge);
  // Drawn before the selection to know there is a question; claimed only now, when
  // the caller sees it, as the question the pointer names at this moment.
  bank.ClaimQuestion();
  ShowQuestionBox();
  const int secondsPerGuess = settings.MinutesPerGuess * 60;
  challenge.GuessNumber = 0;
  challenge.ChancesLeft = settings.Chances;
  while (challenge.ChancesLeft > 0) {
    // Lowered before the guess, so during it ChancesLeft counts what remains afterwards. With
    // Chances at 3, the first guess runs with 2 left and the third with 0, which is why the last
    // miss brings no offer to retry.
    --challenge.ChancesLeft;
    ++challenge.GuessNumber;
    AskOneGuess(challenge, secondsPerGuess);
    if (challenge.AnsweredCorrectly) challenge.ChancesLeft = 0;
    if (challenge.MissedOnce && challenge.ChancesLeft > 0) OfferRetry(challenge, secondsPerGuess);
  }
  output_.ClearScreen(0);
  // AskOneGuess sets MissedOnce afresh for each guess, so this tests the last one: a right answer
  // after earlier misses does not get the failure text.
  if (challenge.MissedOnce) CloseFailedQuestion();
}

void Game::ShowRules(const Challenge& challenge) {
  // Without a defender the pointer stays null, and both rules that speak of the defender test it
  // before use.
  const PlayerRecord* defender =
      challenge.Defender > 0 ? &roster.ranking[challenge.Defender] : nullptr;
  output_.ClearScreen(0);
  // Markup is switched on just for the rules whose text carries paired marks such as } or {; the
  // others are printed as they stand.
  auto rule = [&](const std::string& text, int fg, bool markup) {
    output_.DoorPrint(text, {.fg = fg, .col = 1, .newLine = true, .markup = markup});
  };
  auto ruleAndGap = [&](const std::string& text, int fg, bool markup) {
    rule(text, fg, markup);
    output_.NewLines(1);
  };
  ruleAndGap("The format of the answer will be shown to you", 15, false);
  ruleAndGap("All alpha characters will be shown as a }*}", 10, true);
  ruleAndGap("All numeric characters(digits) will be shown as a }N}", 14, true);
  ruleAndGap("There can be any combination of *'s or N's and will be shown that way", 14, false);
  ruleAndGap("Special characters }(!@#$%^&*()_+)} will be shown as they appear in the answer", 11,
             true);
  ruleAndGap("You will have %}" + NumberText(settings.Chances) + "} chances to answer correctly",
             10, true);
  if (settings.PointsMode && defender) {
    // Trimmed so that trailing blanks in the record do not stand between the name and the closing
    // mark.
    ruleAndGap(
        "If your answer is wrong {" + TrimRight(defender->fullName) + "{ will receive 500 points",
        15, true);
  }
  // No gap is added here because the lines that follow are placed on fixed rows.
  rule("You will have %`" + NumberText(settings.MinutesPerGuess) + "` minutes for each guess ", 15,
       true);
  if (defender && roster.CurrentPlayer.sex == "M" && defender->sex == "F") {
    output_.DoorPrint("Remember be a Gentleman!", {.fg = 14, .row = 18, .centre = true});
  }
  output_.DoorPrint("G O O D   L U C K !", {.fg = 15, .blink = true, .row = 20, .centre = true});
  // Holds the rules on screen until the caller is ready, since ShowQuestionBox clears them at
  // once.
  input_.PressEnter();
}

// Fills rows 1 to 5 and leaves the rest to the guess boxes, which start at row 6. The question
// therefore stays in view while those boxes cycle below it.
void Game::ShowQuestionBox() {
  const CurrentQuestion& question = bank.current;
  output_.ClearScreen(0);
  output_.DrawBox({.top = 1,
                   .left = 1,
                   .bottom = 5,
                   .right = 79,
                   .style = 2,
                   .frameFg = 10,
                   .frameBg = 1,
                   .fillFg = 14,
                   .fillBg = 1,
                   .fillChar = 32,
                   .shadowBg = 0,
                   .title = "Question",
                   .titleFg = 11,
                   .titleBg = 1});
  log.LogLine("Question: " + question.questionText);
  output_.DoorPrint(question.questionText, {.fg = 14, .bg = 1, .row = 3, .col = 3});
  if (settings.ShowAuthor && !question.enteredBy.empty()) {
    output_.DoorPrint("Question Entered by: " + question.enteredBy,
                      {.fg = 10, .bg = 1, .row = 4, .col = 3});
  }
}

// The box of guess number GuessNumber with the mask as the guesses so far left it, the
// answer for the sysop's eyes only, the timed answer and its judgement.
void Game::AskOneGuess(Challenge& challenge, int secondsPerGuess) {
  // A reference, not a copy: the mask that JudgeGuess changes here is the clue shown in the next
  // guess box.
  CurrentQuestion& question = bank.current;
  // GuessNumber starts at 1, so guesses 1, 2 and 3 take rows 6, 11 and 16, and guess 4 gives (4 -
  // 1) % 3 = 0 and is drawn over the first box.
  const int cycle = (challenge.GuessNumber - 1) % 3;
  // Kept in `challenge` because OfferRetry places its lines relative to this box.
  challenge.GuessRow = kGuessRows[cycle];
  challenge.GuessColour = kGuessColours[cycle];
  // The index is capped at 10, so every guess after the tenth carries the same word as the tenth.
  std::string title = std::string(kOrdinalWords[std::min(challenge.GuessNumber, 10)]) + " guess";
  if (settings.PointsMode) title += " - " + NumberText(call.PointsAtStake) + " points";
  output_.DrawBox({.top = challenge.GuessRow,
                   .left = 1,
                   .bottom = challenge.GuessRow + 4,
                   .right = 79,
                   .style = 2,
                   .frameFg = 10,
                   .frameBg = 1,
                   .fillFg = challenge.GuessColour,
                   .fillBg = 1,
                   .fillChar = 32,
                   .shadowBg = 0,
                   .title = title,
                   .titleFg = 11,
                   .titleBg = 1});
  output_.DoorPrint("Clue:        }" + question.mask + " }", {.fg = challenge.GuessColour,
                                                              .bg = 1,
                                                              .row = challenge.GuessRow + 2,
                                                              .col = 3,
                                                              .markup = true});
  // Written straight to the console and not through DoorPrint, so it stays off a remote caller's
  // screen. A local caller sits at that very console, hence the IsLocal test.
  if (!caller_.IsLocal() && call.ShowAnswerLocally) {
    output_.console().PutText(23, 1, "Correct answer is " + question.answer, Attr(15, 0));
  }
  std::string guess = input_.GetInput({.timeLimit = secondsPerGuess,
                                       .echoFg = 15,
                                       .echoBg = 1,
                                       .autoReturn = true,
                                       .prompt = "Your Answer: ",
                                       .promptFg = challenge.GuessColour,
                                       .promptBg = 1,
                                       .row = challenge.GuessRow + 3,
                                       .col = 3,
                                       .echo = true});
  log.LogLine("Guess " + NumberText(challenge.GuessNumber) + " " + guess);
  // The text "-1" stands for a time-out. It is still judged like a typed guess; the flag lets
  // OfferRetry choose its message.
  challenge.GuessTimedOut = guess == "-1";
  challenge.AnsweredCorrectly = JudgeGuess(guess, question);
  challenge.MissedOnce = !challenge.AnsweredCorrectly;
}

// After a wrong guess with chances left: any answer but N (a time-out included) goes
// on, and with ShrinkStake each wrong guess costs StakeDecrement.
void Game::OfferRetry(Challenge& challenge, int secondsPerGuess) {
  // The box covers rows GuessRow to GuessRow + 4, so the message and the prompt go on the two rows
  // beneath it. After guess 1 these are rows 11 and 12, which the second box then covers.
  const int row = challenge.GuessRow;
  if (challenge.GuessTimedOut) {
    output_.DoorPrint("Keyboard time out!", {.fg = 12, .blink = true, .row = row + 5, .col = 3});
  } else {
    output_.DoorPrint("Sorry your answer was incorrect", {.fg = 15, .row = row + 5, .col = 3});
  }
  const std::string again = input_.GetInput({.timeLimit = secondsPerGuess,
                                             .echoFg = 15,
                                             .autoReturn = true,
                                             .prompt = "Would you like to try again? (Y/n) ",
                                             .promptFg = 10,
                                             .row = row + 6,
                                             .col = 3,
                                             .echo = true});
  // Zero chances end the loop in AskQuestion.
  if (UpperCase(again) == "N") challenge.ChancesLeft = 0;
  // Taken before the next box is drawn, so its title shows the reduced stake: 1000 with a
  // decrement of 100 reads 900 on the second guess.
  if (settings.ShrinkStake) call.PointsAtStake -= settings.StakeDecrement;
}

// Uses fixed rows and relies on AskQuestion having just cleared the screen.
void Game::CloseFailedQuestion() {
  output_.DoorPrint("Sorry all your answers were incorrect!", {.fg = 10, .row = 5, .centre = true});
  output_.DoorPrint("Better luck next time!!", {.fg = 11, .row = 7, .centre = true});
}

}  // namespace trivarch
