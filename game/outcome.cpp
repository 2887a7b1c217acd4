// The outcome of a challenge: a win exchanges places (pyramid mode) or adds the stake
// (points mode), a failure rewards the defender in points mode and may show the
// answer; then the bulletins are rebuilt, and a missed question that is kept goes back.
#include <string>

#include "game/game.h"
#include "platform/text.h"
#include "records/bulletins.h"

namespace trivarch {

void Game::SettleOutcome(const Challenge& challenge) {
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

void Game::SettleCorrectAnswer(const Challenge& challenge) {
  settings.KeepMissedQuestion = false;  // the next caller gets a new question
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
                 {.fg = 14, .bg = 1, .row = 7, .centre = true});
  if (settings.PointsMode) {
    // The stake is a real; the roster keeps whole points.
    PlayerRecord& me = roster.CurrentPlayer;
    const double points = me.points + static_cast<double>(call.PointsAtStake);
    me.points = static_cast<int32>(RoundHalfEven(points));
    door.DoorPrint("You now have " + NumberText(points) + " points",
                   {.fg = 10, .row = 11, .centre = true});
    roster.SavePointsResult(challenge.Defender, true);
  } else if (roster.ExchangePlaces(challenge.Defender)) {
    door.DoorPrint("You have just exchanged places with }" + DefenderName(challenge) + "}",
                   {.fg = 10, .row = 11, .centre = true, .markup = true});
  } else {
    // Another node's challenge moved the defender while this caller was answering.
    door.DoorPrint("But }" + DefenderName(challenge) + "} has moved meanwhile,",
                   {.fg = 10, .row = 11, .centre = true, .markup = true});
    door.DoorPrint("so no places could be exchanged this time.",
                   {.fg = 10, .row = 12, .centre = true});
    log.LogLine("Exchange refused: the defender had moved");
  }
  door.PressEnter();
  log.LogLine("User answered correctly");
  BuildBulletins(door, roster, settings);
}

void Game::SettleFailure(const Challenge& challenge) {
  if (settings.PointsMode && challenge.Defender > 0) {
    door.DoorPrint(DefenderName(challenge) + " has just earned another 500 points",
                   {.fg = 15, .row = 10, .centre = true});
    roster.SavePointsResult(challenge.Defender, false);
    door.PressEnter();
  }
  if (settings.OfferAnswer) OfferTheAnswer();
  BuildBulletins(door, roster, settings);
}

void Game::OfferTheAnswer() {
  door.ClearScreen(0);
  door.DoorPrint("Since the SYSOP is such a nice person", {.fg = 15, .row = 4, .centre = true});
  door.DoorPrint("you are allowed to look at the correct answer",
                 {.fg = 15, .row = 5, .centre = true});
  door.DoorPrint("Do you want to see the correct answer? (y/N)  ",
                 {.fg = 12, .row = 7, .centre = true});
  door.GetInput({.echoFg = 15, .autoReturn = true, .promptFg = 12, .echo = true});
  if (UpperCase(door.state.LastInput) != "Y") return;
  door.DoorPrint("Question was ", {.fg = 10, .row = 10, .centre = true});
  door.DoorPrint(bank.current.questionText, {.fg = 14, .row = 12, .centre = true});
  door.DoorPrint("Correct answer is: ", {.fg = 10, .row = 14, .centre = true});
  door.DoorPrint(bank.current.answer, {.fg = 14, .row = 16, .centre = true});
  door.PressEnter();
  log.LogLine("User wanted to see the answer");
}

}  // namespace trivarch
