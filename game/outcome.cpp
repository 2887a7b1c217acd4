// The outcome of a challenge: a win exchanges places (pyramid mode) or adds the stake
// (points mode), a failure rewards the defender in points mode and may show the
// answer; then the bulletins are rebuilt, and a missed question that is kept goes back.
#include <string>

#include "game/game.h"
#include "game/roster_screens.h"
#include "platform/text.h"

namespace trivarch {

void Game::SettleOutcome(Challenge& challenge) {
  if (challenge.NoGame) return;
  roster.CurrentPlayer.lastPlayed = call.TodayStamp;
  if (challenge.AnsweredCorrectly) {
    SettleCorrectAnswer(challenge);
  } else if (challenge.MissedOnce) {
    SettleFailure(challenge);
  }
  // The question was claimed (the pointer moved on) when it was shown; a missed one
  // that is to be asked again is handed back.
  if (settings.KeepMissedQuestion) bank.ReturnQuestion();
}

std::string Game::DefenderName(const Challenge& challenge) const {
  if (challenge.Defender <= 0) return {};
  return TrimRight(roster.ranking[challenge.Defender].fullName);
}

void Game::SettleCorrectAnswer(Challenge& challenge) {
  settings.KeepMissedQuestion = false;  // the next caller gets a new question
  output_.ClearScreen(0);
  output_.DrawBox({.top = 5,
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
  output_.DoorPrint("Congratulations You answered correctly!!",
                    {.fg = 14, .bg = 1, .row = 7, .centre = true});
  if (settings.PointsMode)
    SettlePointsWin(challenge);
  else
    SettleExchange(challenge);
  input_.PressEnter();
  log.LogLine("User answered correctly");
  BuildBulletins(output_, time_.clock(), roster, settings);
}

// The caller is told the points the roster holds for them once the win is stored (a
// sysop's reset or another node's points included).
void Game::SettlePointsWin(Challenge& challenge) {
  // The stake is a real; the roster keeps whole points.
  PlayerRecord& me = roster.CurrentPlayer;
  const double points = me.points + static_cast<double>(call.PointsAtStake);
  const auto whole = static_cast<int32>(RoundHalfEven(points));
  me.points = whole;
  const SaveRefusal refusal = roster.SavePointsResult(challenge.Defender, true);
  if (refusal != SaveRefusal::kNone) {
    TellRefusal(challenge, refusal);
    return;
  }
  output_.DoorPrint("You now have " + NumberText(me.points + (points - whole)) + " points",
                    {.fg = 10, .row = 11, .centre = true});
}

void Game::SettleExchange(Challenge& challenge) {
  const SaveRefusal refusal = roster.ExchangePlaces(challenge.Defender);
  if (refusal != SaveRefusal::kNone) {
    TellRefusal(challenge, refusal);
    return;
  }
  output_.DoorPrint("You have just exchanged places with }" + DefenderName(challenge) + "}",
                    {.fg = 10, .row = 11, .centre = true, .markup = true});
}

// The roster changed under the caller while they answered: why nothing was stored,
// and that the day is still theirs.
void Game::TellRefusal(Challenge& challenge, SaveRefusal refusal) {
  challenge.Refused = true;
  std::string why;
  std::string what;
  const std::string name = "}" + DefenderName(challenge) + "}";
  switch (refusal) {
    case SaveRefusal::kDefenderMoved:
      why = "But " + name + " has moved meanwhile,";
      what = "so no places could be exchanged this time.";
      log.LogLine("Exchange refused: the defender had moved");
      break;
    case SaveRefusal::kOutOfReach:
      why = "But you have been moved to place " + NumberText(roster.CurrentPlayer.place) +
            " meanwhile,";
      what = "so " + name + " is out of your reach this time.";
      log.LogLine("Exchange refused: the challenger had moved");
      break;
    case SaveRefusal::kNone:
    case SaveRefusal::kRecordTaken:
      why = "But the sysop has changed the roster meanwhile,";
      what = "so nothing could be stored this time.";
      log.LogLine("Result refused: the roster had changed");
      break;
    case SaveRefusal::kNotWritten:
      why = "But the game's roster cannot be written just now,";
      what = "so nothing could be stored this time. Please tell the sysop.";
      log.LogLine("Result refused: the roster could not be written");
      break;
  }
  output_.DoorPrint(why, {.fg = 10, .row = 11, .centre = true, .markup = true});
  output_.DoorPrint(what, {.fg = 10, .row = 12, .centre = true, .markup = true});
  if (roster.CurrentPlayer.lastPlayed != roster.call().TodayStamp) {
    output_.DoorPrint("Your day is not spent: you may play again.",
                      {.fg = 15, .row = 14, .centre = true});
  }
}

// The failure counts for the defender (and, in points mode, earns them 500 points);
// the caller's day is spent either way. The count and the points go to the roster in
// one update, so a node killed in between never leaves the one without the other.
void Game::SettleFailure(const Challenge& challenge) {
  const bool defenderEarns = settings.PointsMode && challenge.Defender > 0;
  if (!defenderEarns) {
    roster.RecordFailedChallenge(challenge.Defender);
  } else {
    roster.ranking[challenge.Defender].points += 500;
    output_.DoorPrint(DefenderName(challenge) + " has just earned another 500 points",
                      {.fg = 15, .row = 10, .centre = true});
    const SaveRefusal refusal = roster.SavePointsResult(challenge.Defender, false);
    if (refusal == SaveRefusal::kNotWritten)
      log.LogLine("Result refused: the roster could not be written");
    else if (refusal != SaveRefusal::kNone)
      log.LogLine("Result refused: the roster had changed");
    input_.PressEnter();
  }
  if (settings.OfferAnswer) OfferTheAnswer();
  BuildBulletins(output_, time_.clock(), roster, settings);
}

void Game::OfferTheAnswer() {
  output_.ClearScreen(0);
  output_.DoorPrint("Since the SYSOP is such a nice person", {.fg = 15, .row = 4, .centre = true});
  output_.DoorPrint("you are allowed to look at the correct answer",
                    {.fg = 15, .row = 5, .centre = true});
  output_.DoorPrint("Do you want to see the correct answer? (y/N)  ",
                    {.fg = 12, .row = 7, .centre = true});
  const std::string see =
      input_.GetInput({.echoFg = 15, .autoReturn = true, .promptFg = 12, .echo = true});
  if (UpperCase(see) != "Y") return;
  output_.DoorPrint("Question was ", {.fg = 10, .row = 10, .centre = true});
  output_.DoorPrint(bank.current.questionText, {.fg = 14, .row = 12, .centre = true});
  output_.DoorPrint("Correct answer is: ", {.fg = 10, .row = 14, .centre = true});
  output_.DoorPrint(bank.current.answer, {.fg = 14, .row = 16, .centre = true});
  input_.PressEnter();
  log.LogLine("User wanted to see the answer");
}

}  // namespace trivarch
