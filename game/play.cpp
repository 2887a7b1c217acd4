// One challenge: whom the caller challenges and for what, the question with its timed
// guesses against the answer mask, and the outcome in pyramid or points mode.
#include <algorithm>
#include <string>

#include "dropfile/normalise.h"
#include "game/game.h"
#include "game/pyramid_screen.h"
#include "records/bulletins.h"

namespace trivarch {

namespace {

// Cuts or pads the name to exactly 30 characters. The log line and the "You have challenged"
// heading use this form, while running text takes the trimmed one.
std::string PaddedName(const std::string& name) {
  std::string padded = name.substr(0, 30);
  padded.resize(30, ' ');
  return padded;
}

std::string TrimmedName(const std::string& name) { return TrimRight(name); }

// The place as number text right-aligned in three characters.
std::string PlaceText(int place) {
  // The two leading spaces guarantee at least three characters, so the substr below cannot start
  // before the text: 7 gives "  7", and 12 gives "  12", cut to " 12".
  const std::string text = "  " + NumberText(place);
  return text.substr(text.size() - 3);
}

}  // namespace

// Plays one challenge in a fixed order: draw a question, choose the defender, ask, settle. The
// draw comes first so that nobody is challenged when there is nothing to ask. Both early returns
// leave NoGame set and PlayedThisCall untouched.
void Game::PlayGame() {
  log.LogLine("User elected to play");
  NoGame = false;
  PlayerRecord& me = roster.CurrentPlayer;
  if (me.timesChallenged != 0) {
    menuRow += 2;
    door.DoorPrint("You have been challenged " + NumberText(me.timesChallenged) +
                       " times and have lost " + NumberText(me.timesLost) + " times",
                   {.fg = 11, .row = menuRow, .col = 1, .centre = 1});
    door.Wait(3);
  }
  if (!bank.DrawQuestion()) {
    // No question to ask (an empty bank, or Q at the category menu): back to the menu
    // with the day unused.
    NoGame = true;
    // A Q typed at the category menu must not linger in LastInput, where it would look like the Q
    // that ChallengeSelection leaves behind to end the call.
    door.state.LastInput.clear();
    return;
  }
  if (!ChallengeSelection()) return;
  // Set only once the selection has succeeded, so backing out of the challenge screen does not use
  // up the play.
  values.PlayedThisCall = 1;
  // The bonus game has no defender to set the stake, so it is set here. For a real challenge
  // ChallengeSelection has already stored 2500, 2000 or 1500.
  if (settings.TopPlayerBonus == "Y" && Defender == 0) values.PointsAtStake = settings.BonusPoints;
  AskQuestion();
  SettleOutcome();
}

// The challenge screen and the choice of a defender; false when the play ends here.
bool Game::ChallengeSelection() {
  // Only an invalid selection comes round again, and it redraws the whole screen. Every other path
  // returns.
  for (;;) {
    ShowPyramid(door, roster, settings);
    const int sb = settings.ScreenBackground;
    const PlayerRecord& me = roster.CurrentPlayer;
    ListRow = 17;
    door.DoorPrint("You are in position  }" + NumberText(me.place) + "}",
                   {.fg = 11, .bg = sb, .row = ListRow, .col = 1, .newLine = 1, .markup = 1});

    // In points mode a leader who is level with place 2 gets the bonus game even when the setting
    // is off. The change is made in the settings themselves because the tests below and PlayGame's
    // choice of stake read it from there.
    if (me.place == 1 && settings.pointsMode() &&
        roster.PyramidTable[1].points == roster.PyramidTable[2].points) {
      settings.TopPlayerBonus = "Y";
    }
    if (me.place == 1 && settings.TopPlayerBonus == "N") {
      ++ListRow;
      door.DoorPrint("There is no one to challenge",
                     {.fg = 14, .bg = sb, .row = ListRow, .col = 1});
      ++ListRow;
      door.DoorPrint("You are allowed to play again later",
                     {.fg = 15, .bg = sb, .row = ListRow, .col = 1});
      door.PressEnter();
      NoGame = true;
      // SettleOutcome does nothing once NoGame is set, so the bulletins for a newly created roster
      // have to be built on this path.
      if (roster.state.rosterCreated) BuildBulletins(door, roster, settings);
      door.state.LastInput = "Q";  // the menu takes it as its own Quit
      return false;
    }
    if (me.place == 1 && settings.TopPlayerBonus == "Y" && settings.BonusPoints > 0) {
      ++ListRow;
      door.DoorPrint("There is no one to challenge!",
                     {.fg = 14, .bg = sb, .row = ListRow, .col = 1});
      ++ListRow;
      door.DoorPrint("But you still may win " + NumberText(settings.BonusPoints) + " extra points",
                     {.fg = 15, .bg = sb, .row = ListRow, .col = 1});
      door.PressEnter();
    }
    // Every place 1 case still open ends here, including a bonus of zero points, which merely
    // skips the message above. Defender 0 marks the bonus game for the steps that follow, and they
    // must test for it before using it as a place.
    if (me.place == 1) {
      Defender = 0;
      return true;
    }

    ++ListRow;
    door.DoorPrint("Who do you wish to challenge?", {.fg = 13, .bg = sb, .row = ListRow, .col = 1});
    const int p = me.place;
    // The three clamps are staggered by one, so the candidates are always three consecutive
    // places. Place 10 gives 7, 8 and 9; place 2 gives 1, 2 and 3, of which only 1 lies above the
    // caller; place 40 gives 26, 27 and 28.
    Candidate1 = std::clamp(p - 3, 1, 26);
    Candidate2 = std::clamp(p - 2, 2, 27);
    Candidate3 = std::clamp(p - 1, 3, 28);
    const bool points = settings.pointsMode();
    // The colour character is markup wrapped around the number. It counts in the string's size, so
    // the columns worked out from that size below include two characters for it.
    auto lineOf = [&](char colour, int c) {
      return std::string(1, colour) + PlaceText(c) + std::string(1, colour) + " - " +
             TrimmedName(roster.PyramidTable[c].fullName);
    };
    ++ListRow;
    const std::string first = lineOf('}', Candidate1);
    door.DoorPrint(first,
                   {.fg = 11, .bg = sb, .row = ListRow, .col = 1, .newLine = 1, .markup = 1});
    door.DoorPrint(points ? "for 2500 points" : "", {.fg = 15,
                                                     .bg = sb,
                                                     .row = ListRow,
                                                     .col = static_cast<int>(first.size()) + 1,
                                                     .newLine = 1,
                                                     .markup = 1});
    // Leaves out a candidate that is the caller's own place or lies below it: from place 3 the
    // candidates are 1, 2 and 3, and 3 is dropped. Candidate1 needs no such test, since from place
    // 2 down it is always above the caller. No row is given, because the number of lines varies
    // and each one follows on from the last.
    auto listMore = [&](char colour, int c, const char* value) {
      if (c >= p) return;
      const std::string text = lineOf(colour, c);
      door.DoorPrint(text, {.fg = 11, .bg = sb, .col = 1, .markup = 1});
      door.DoorPrint(points ? value : "", {.fg = 15,
                                           .bg = sb,
                                           .col = static_cast<int>(text.size()) + 2,
                                           .newLine = 1,
                                           .markup = 1});
    };
    listMore('@', Candidate2, "for 2000 points");
    listMore('{', Candidate3, "for 1500 points");

    door.DoorPrint("Enter the number that you wish to challenge or }Q} to quit -> ",
                   {.fg = 12, .bg = sb, .col = 1, .markup = 1});
    door.GetInput({.echoFg = 15, .echoBg = sb, .autoReturn = 1, .echo = 1});
    if (UpperCase(door.state.LastInput) == "Q") {
      // Q or q: back to the main menu, the day unused.
      NoGame = true;
      door.state.LastInput.clear();
      return false;
    }
    // Whatever number the text yields must still equal a candidate. Candidates start at 1, so a 0
    // can never slip through as the bonus game.
    Defender = TextToInt16(door.state.LastInput);
    // Only a listed place with a player in it counts: near the top the three places
    // include the caller's own and the one below, and challenging those (or an empty
    // place) would win points or places for nothing.
    const bool listed = Defender == Candidate1 || (Defender == Candidate2 && Candidate2 < p) ||
                        (Defender == Candidate3 && Candidate3 < p);
    if (!listed || roster.PyramidTable[Defender].recordNumber == 0) {
      door.DoorPrint("Invalid selection!!", {.fg = 15, .bg = sb, .blink = 1, .beep = 1, .col = 1});
      door.PressEnter();
      continue;
    }
    // Comes after the caller's last chance to back out and before the question is shown, so a call
    // lost while answering already has this step behind it.
    roster.MarkPlayedToday();
    const std::string defenderName = PaddedName(roster.PyramidTable[Defender].fullName);
    log.LogLine("User challenged " + defenderName);
    // The higher the place, the higher the stake: from place 10, challenging 7 stakes 2500, 8
    // stakes 2000 and 9 stakes 1500. The stake is stored in pyramid mode too, although it is shown
    // and paid only in points mode.
    if (Defender == Candidate1) {
      values.PointsAtStake = 2500;
    } else if (Defender == Candidate2) {
      values.PointsAtStake = 2000;
    } else {
      values.PointsAtStake = 1500;
    }
    door.ClearScreen(0);
    door.DoorPrint("You have challenged " + defenderName,
                   {.fg = 15, .row = 1, .col = 1, .newLine = 1});
    return true;
  }
}

// Shows the rules, then the question, and runs the guesses until one is right, the chances run out
// or the caller gives up. It leaves the result in AnsweredCorrectly and MissedOnce for
// SettleOutcome, and a stake that may have shrunk in PointsAtStake.
void Game::AskQuestion() {
  // A reference, not a copy: JudgeGuess rewrites the mask in bank.current, and the next guess's
  // clue has to show the new one.
  const CurrentQuestion& q = bank.current;
  // Null in the bonus game, so each use below checks it first.
  const PlayerRecord* defender = Defender > 0 ? &roster.PyramidTable[Defender] : nullptr;

  door.ClearScreen(0);
  auto rule = [&](const std::string& text, int fg, bool markup) {
    door.DoorPrint(text, {.fg = fg, .col = 1, .newLine = 1, .markup = markup ? 1 : 0});
  };
  rule("The format of the answer will be shown to you", 15, false);
  door.NewLines(1);
  rule("All alpha characters will be shown as a }*}", 10, true);
  door.NewLines(1);
  rule("All numeric characters(digits) will be shown as a }N}", 14, true);
  door.NewLines(1);
  rule("There can be any combination of *'s or N's and will be shown that way", 14, false);
  door.NewLines(1);
  rule("Special characters }(!@#$%^&*()_+)} will be shown as they appear in the answer", 11, true);
  door.NewLines(1);
  rule("You will have %}" + NumberText(settings.Chances) + "} chances to answer correctly", 10,
       true);
  door.NewLines(1);
  if (settings.pointsMode() && defender) {
    rule(
        "If your answer is wrong {" + TrimmedName(defender->fullName) + "{ will receive 500 points",
        15, true);
    door.NewLines(1);
  }
  rule("You will have %`" + NumberText(settings.MinutesPerGuess) + "` minutes for each guess ", 15,
       true);
  if (defender && roster.CurrentPlayer.sex == "M" && defender->sex == "F") {
    door.DoorPrint("Remember be a Gentleman!", {.fg = 14, .row = 18, .centre = 1});
  }
  door.DoorPrint("G O O D   L U C K !", {.fg = 15, .blink = 1, .row = 20, .centre = 1});
  door.PressEnter();

  door.ClearScreen(0);
  door.DrawBox({.top = 1,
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
  log.LogLine("Question: " + q.questionText);
  door.DoorPrint(q.questionText, {.fg = 14, .bg = 1, .row = 3, .col = 3});
  if (settings.ShowAuthor == "Y" && !q.enteredBy.empty()) {
    door.DoorPrint("Question Entered by: " + q.enteredBy, {.fg = 10, .bg = 1, .row = 4, .col = 3});
  }

  // The setting is in minutes and the input limit in seconds: 3 becomes 180. The same limit
  // applies to the question about trying again.
  const int32 secondsPerGuess = settings.MinutesPerGuess * 60;
  GuessNumber = 0;
  GuessRow = 6;
  ChancesLeft = settings.Chances;
  while (ChancesLeft > 0) {
    // Counted down before the guess, so inside the loop this is the number of chances still to
    // come. With 3 chances it reads 2, 1, 0, and at 0 no retry is offered.
    ChancesLeft -= 1;
    GuessNumber += 1;
    const int n = static_cast<int>(GuessNumber);
    static constexpr int kRows[3] = {6, 11, 16};
    static constexpr int kColours[3] = {14, 11, 12};
    // Three boxes of five rows fit below the question, at rows 6, 11 and 16. The fourth guess has
    // index (4 - 1) % 3 = 0 and is drawn over the first box again.
    GuessRow = kRows[(n - 1) % 3];
    GuessColour = kColours[(n - 1) % 3];
    // Guesses past the tenth reuse the last word looked up here, which keeps the index within 10.
    std::string title = std::string(kOrdinalWords[std::min(n, 10)]) + " guess";
    if (settings.pointsMode()) title += " - " + NumberText(values.PointsAtStake) + " points";
    door.DrawBox({.top = GuessRow,
                  .left = 1,
                  .bottom = GuessRow + 4,
                  .right = 79,
                  .style = 2,
                  .frameFg = 10,
                  .frameBg = 1,
                  .fillFg = GuessColour,
                  .fillBg = 1,
                  .fillChar = 32,
                  .shadowBg = 0,
                  .title = title,
                  .titleFg = 11,
                  .titleBg = 1});
    door.DoorPrint("Clue:        }" + q.mask + " }",
                   {.fg = GuessColour, .bg = 1, .row = GuessRow + 2, .col = 3, .markup = 1});
    // Written straight to the console instead of through DoorPrint, which also serves the caller.
    // In local mode the caller sits at that very screen, so the line is left out.
    if (door.caller.LocalMode != 1 && values.ShowAnswerLocally) {
      // The sysop sees the answer; the caller only the mask.
      door.console().PutText(23, 1, "Correct answer is " + q.answer, Attr(15, 0));
    }
    door.GetInput({.timeLimit = secondsPerGuess,
                   .echoFg = 15,
                   .echoBg = 1,
                   .autoReturn = 1,
                   .prompt = "Your Answer: ",
                   .promptFg = GuessColour,
                   .promptBg = 1,
                   .row = GuessRow + 3,
                   .col = 3,
                   .echo = 1});
    // Logged before JudgeGuess upper-cases the input in place.
    log.LogLine("Guess " + NumberText(GuessNumber) + " " + door.state.LastInput);
    // Both flags are cleared for each guess, so after the loop they describe the last guess alone.
    // An early miss followed by a right answer counts as a win.
    MissedOnce = 0;
    AnsweredCorrectly = 0;
    JudgeGuess();
    if (AnsweredCorrectly) ChancesLeft = 0;
    if (MissedOnce == 1 && ChancesLeft > 0) {
      // The input reads "-1" after a time-out. It has been judged like any other guess, so it has
      // cost a chance and reset the mask.
      if (door.state.LastInput == "-1") {
        door.DoorPrint("Keyboard time out!", {.fg = 12, .blink = 1, .row = GuessRow + 5, .col = 3});
      } else {
        door.DoorPrint("Sorry your answer was incorrect",
                       {.fg = 15, .row = GuessRow + 5, .col = 3});
      }
      door.GetInput({.timeLimit = secondsPerGuess,
                     .echoFg = 15,
                     .autoReturn = 1,
                     .prompt = "Would you like to try again? (Y/n) ",
                     .promptFg = 10,
                     .row = GuessRow + 6,
                     .col = 3,
                     .echo = 1});
      // Only N gives up. Enter, or a time-out here as well, goes on to the next guess.
      if (UpperCase(door.state.LastInput) == "N") ChancesLeft = 0;
      // Lowers the stake between guesses, never after the last one. With 2500 at stake and a
      // decrement of 500, the second box offers 2000 and the third 1500.
      if (settings.ShrinkStake == "Y") values.PointsAtStake -= settings.StakeDecrement;
    }
  }

  door.ClearScreen(0);
  if (MissedOnce == 1) {
    door.DoorPrint("Sorry all your answers were incorrect!", {.fg = 10, .row = 5, .centre = 1});
    door.DoorPrint("Better luck next time!!", {.fg = 11, .row = 7, .centre = 1});
    // Credits the defender in the table in memory; SettleOutcome announces the points and calls
    // SavePointsResult afterwards. The bonus game has no defender to credit, yet
    // RecordFailedChallenge is still called, with 0.
    if (settings.pointsMode() && Defender > 0) roster.PyramidTable[Defender].points += 500;
    roster.RecordFailedChallenge(Defender);
  }
}

// Judges LastInput, changing it to upper case in place. Only a match in full length wins: against
// "PARIS", the guess "PARISH" uncovers all five letters in the mask and is still a miss.
void Game::JudgeGuess() {
  std::string& guess = door.state.LastInput;
  guess = UpperCase(guess);
  CurrentQuestion& q = bank.current;
  if (guess == q.answer) {
    AnsweredCorrectly = 1;
    return;
  }
  for (std::size_t i = 0; i < q.answer.size() && i < q.mask.size(); ++i) {
    // Blanks between words stay blank, so the shape of the answer remains visible.
    if (q.mask[i] == ' ') continue;
    // The length test comes first because a guess may be shorter than the answer; the positions it
    // does not reach are masked. For "PARIS", the guess "PAT" leaves "PA***".
    q.mask[i] = i < guess.size() && guess[i] == q.answer[i] ? q.answer[i] : '*';
  }
  MissedOnce = 1;
}

// Turns the flags left by AskQuestion into points or places, rebuilds the bulletins and decides
// whether the question is used up. The bulletins come after the roster changes in both branches,
// so that they show the new standing.
void Game::SettleOutcome() {
  if (NoGame) return;
  PlayerRecord& me = roster.CurrentPlayer;
  me.lastPlayed = values.TodayStamp;
  // Place 0 is the bonus game, so the table is read only for a real defender.
  const std::string defenderName =
      Defender > 0 ? TrimmedName(roster.PyramidTable[Defender].fullName) : std::string();

  if (AnsweredCorrectly == 1) {
    settings.KeepMissedQuestion = "N";
    door.ClearScreen(0);
    door.DrawBox({.top = 5,
                  .left = 1,
                  .bottom = 9,
                  .right = 79,
                  .style = 2,
                  .frameFg = 15,
                  .frameBg = 1,
                  .fillFg = 15,
                  .fillBg = 1,
                  .fillChar = 32,
                  .shadowBg = 0});
    door.DoorPrint("Congratulations You answered correctly!!",
                   {.fg = 14, .bg = 1, .row = 7, .centre = 1});
    if (settings.pointsMode()) {
      // The stake is a real; the roster keeps whole points.
      const double points = me.points + static_cast<double>(values.PointsAtStake);
      // Halves go to the even number: 1000 points plus a stake of 250.5 make 1250.5, stored as
      // 1250. The message below is given the unrounded sum.
      me.points = static_cast<int32>(RoundHalfEven(points));
      door.DoorPrint("You now have " + NumberText(points) + " points",
                     {.fg = 10, .row = 11, .centre = 1});
      roster.SavePointsResult(Defender, true);
    } else {
      door.DoorPrint("You have just exchanged places with }" + defenderName + "}",
                     {.fg = 10, .row = 11, .centre = 1, .markup = 1});
      roster.ExchangePlaces(Defender);
    }
    door.PressEnter();
    log.LogLine("User answered correctly");
    BuildBulletins(door, roster, settings);
  } else if (MissedOnce == 1) {
    if (settings.pointsMode() && Defender > 0) {
      door.DoorPrint(defenderName + " has just earned another 500 points",
                     {.fg = 15, .row = 10, .centre = 1});
      roster.SavePointsResult(Defender, false);
      door.PressEnter();
    }
    if (settings.OfferAnswer == "Y") {
      door.ClearScreen(0);
      door.DoorPrint("Since the SYSOP is such a nice person", {.fg = 15, .row = 4, .centre = 1});
      door.DoorPrint("you are allowed to look at the correct answer",
                     {.fg = 15, .row = 5, .centre = 1});
      door.DoorPrint("Do you want to see the correct answer? (y/N)  ",
                     {.fg = 12, .row = 7, .centre = 1});
      door.GetInput({.echoFg = 15, .autoReturn = 1, .promptFg = 12, .echo = 1});
      // Anything but Y, including a bare Enter, declines, as the capital N in the prompt promises.
      if (UpperCase(door.state.LastInput) == "Y") {
        door.DoorPrint("Question was ", {.fg = 10, .row = 10, .centre = 1});
        door.DoorPrint(bank.current.questionText, {.fg = 14, .row = 12, .centre = 1});
        door.DoorPrint("Correct answer is: ", {.fg = 10, .row = 14, .centre = 1});
        door.DoorPrint(bank.current.answer, {.fg = 14, .row = 16, .centre = 1});
        door.PressEnter();
        log.LogLine("User wanted to see the answer");
      }
    }
    BuildBulletins(door, roster, settings);
  }
  // The pointer moves only here, after a finished game, so a play abandoned earlier does not use
  // up its question. A missed question stays current when the setting is "Y"; a win has already
  // forced it to "N" above.
  if (settings.KeepMissedQuestion != "Y") bank.AdvanceQuestionPointer();
}

}  // namespace trivarch
