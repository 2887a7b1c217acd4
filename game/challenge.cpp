// One challenge from the menu's P, and its first step: the challenge screen and the
// choice of a defender, with what a win against each listed place is worth.
#include <algorithm>
#include <string>

#include "game/game.h"
#include "game/pyramid_screen.h"
#include "game/question_draw.h"
#include "game/roster_screens.h"
#include "platform/text.h"

namespace trivarch {

namespace {

std::string PaddedName(const std::string& name) {
  std::string padded = name.substr(0, 30);
  padded.resize(30, ' ');
  return padded;
}

// The place as number text right-aligned in three characters.
std::string PlaceText(int place) {
  const std::string text = "  " + NumberText(place);
  return text.substr(text.size() - 3);
}

}  // namespace

// The challenge's lines reach the log together, none of another node's between them.
Challenge Game::PlayGame() {
  ActivityLog::Block block(log);
  Challenge challenge = PlayChallenge();
  block.End();
  return challenge;
}

Challenge Game::PlayChallenge() {
  log.LogLine("User elected to play");
  Challenge challenge;
  roster.RefreshCaller();  // the counts as they stand now
  ShowChallengedCounts();
  if (!DrawQuestion(output_, input_, bank)) {
    // No question to ask (an empty bank, or Q at the category menu): back to the menu
    // with the day unused.
    challenge.NoGame = true;
    return challenge;
  }
  if (!ChooseDefender(challenge)) return challenge;
  call.PlayedThisCall = true;
  if (settings.TopPlayerBonus && challenge.Defender == 0) {
    call.PointsAtStake = settings.BonusPoints;
  }
  AskQuestion(challenge);
  SettleOutcome(challenge);
  if (challenge.Refused) call.PlayedThisCall = false;
  return challenge;
}

// Under the menu, still on the screen.
void Game::ShowChallengedCounts() {
  const PlayerRecord& me = roster.CurrentPlayer;
  if (me.timesChallenged == 0) return;
  menuRow += 2;
  output_.DoorPrint("You have been challenged " + NumberText(me.timesChallenged) +
                        " times and have lost " + NumberText(me.timesLost) + " times",
                    {.fg = 11, .row = menuRow, .col = 1, .centre = true});
  time_.Wait(3);
}

// The challenge screen, built again after every invalid choice from the roster as it
// stands then; false when the play ends here (Q at the prompt, nobody to challenge, or
// the caller no longer on the roster).
bool Game::ChooseDefender(Challenge& challenge) {
  for (;;) {
    roster.LoadRecords();
    if (roster.state.isNewPlayer) {
      TellRemovedFromRoster(challenge);
      return false;
    }
    ShowPosition(challenge);
    if (TopPlayerHasNoGame(challenge)) return false;
    if (roster.CurrentPlayer.place == 1) {
      OfferTopPlayerBonus(challenge);
      challenge.Defender = 0;
      return true;
    }
    ListCandidates(challenge);
    output_.DoorPrint("Enter the number that you wish to challenge or }Q} to quit -> ",
                      {.fg = 12, .bg = settings.ScreenBackground, .col = 1, .markup = true});
    const std::string reply = input_.GetInput(
        {.echoFg = 15, .echoBg = settings.ScreenBackground, .autoReturn = true, .echo = true});
    if (UpperCase(reply) == "Q") {
      challenge.NoGame = true;  // back to the main menu, the day unused
      return false;
    }
    const ChoiceResult result = AcceptChoice(challenge, TextToInt16(reply));
    if (result == ChoiceResult::kAccepted) return true;
    if (result == ChoiceResult::kRemoved) {
      TellRemovedFromRoster(challenge);
      return false;
    }
    output_.DoorPrint(result == ChoiceResult::kStale
                          ? "The pyramid has changed meanwhile: here it is as it stands now."
                          : "Invalid selection!!",
                      {.fg = 15,
                       .bg = settings.ScreenBackground,
                       .blink = result == ChoiceResult::kInvalid,
                       .beep = true,
                       .col = 1});
    input_.PressEnter();
  }
}

// The sysop took the caller off the roster during the call: nothing of theirs is
// written any more, and the play is over for this call.
void Game::TellRemovedFromRoster(Challenge& challenge) {
  output_.ClearScreen(0);
  output_.DoorPrint("The sysop has taken you off the roster during this call.",
                    {.fg = 14, .row = 10, .centre = true});
  output_.DoorPrint("You are welcome to join again on your next call.",
                    {.fg = 15, .row = 12, .centre = true});
  log.LogLine("User was taken off the roster during the call");
  input_.PressEnter();
  challenge.NoGame = true;
  call.PlayedThisCall = true;
}

void Game::ShowPosition(Challenge& challenge) {
  ShowPyramid(output_, roster, settings);
  challenge.ListRow = 17;
  output_.DoorPrint("You are in position  }" + NumberText(roster.CurrentPlayer.place) + "}",
                    {.fg = 11,
                     .bg = settings.ScreenBackground,
                     .row = challenge.ListRow,
                     .col = 1,
                     .newLine = true,
                     .markup = true});
}

// The player at the top has no one above them: a tie on points gives them the bonus
// game for the rest of the run; without a bonus the call ends once they have read it.
bool Game::TopPlayerHasNoGame(Challenge& challenge) {
  if (roster.CurrentPlayer.place != 1) return false;
  if (settings.PointsMode && roster.ranking[1].points == roster.ranking[2].points) {
    settings.TopPlayerBonus = true;
  }
  if (settings.TopPlayerBonus) return false;
  const int bg = settings.ScreenBackground;
  output_.DoorPrint("There is no one to challenge",
                    {.fg = 14, .bg = bg, .row = ++challenge.ListRow, .col = 1});
  output_.DoorPrint("You are allowed to play again later",
                    {.fg = 15, .bg = bg, .row = ++challenge.ListRow, .col = 1});
  input_.PressEnter();
  challenge.NoGame = true;
  challenge.endsCall = true;
  if (roster.state.rosterCreated) BuildBulletins(output_, time_.clock(), roster, settings);
  return true;
}

void Game::OfferTopPlayerBonus(Challenge& challenge) {
  if (!settings.TopPlayerBonus || settings.BonusPoints <= 0) return;
  const int bg = settings.ScreenBackground;
  output_.DoorPrint("There is no one to challenge!",
                    {.fg = 14, .bg = bg, .row = ++challenge.ListRow, .col = 1});
  output_.DoorPrint("But you still may win " + NumberText(settings.BonusPoints) + " extra points",
                    {.fg = 15, .bg = bg, .row = ++challenge.ListRow, .col = 1});
  input_.PressEnter();
}

// Up to three places above the caller, each with what a win there is worth in points
// mode; the places that are not above the caller are left out.
void Game::ListCandidates(Challenge& challenge) {
  const int bg = settings.ScreenBackground;
  const int myPlace = roster.CurrentPlayer.place;
  output_.DoorPrint("Who do you wish to challenge?",
                    {.fg = 13, .bg = bg, .row = ++challenge.ListRow, .col = 1});
  challenge.Candidate1 = std::clamp(myPlace - 3, 1, 26);
  challenge.Candidate2 = std::clamp(myPlace - 2, 2, 27);
  challenge.Candidate3 = std::clamp(myPlace - 1, 3, 28);
  const bool points = settings.PointsMode;
  auto lineOf = [&](char colour, int place) {
    return std::string(1, colour) + PlaceText(place) + std::string(1, colour) + " - " +
           TrimRight(roster.ranking[place].fullName);
  };

  const std::string first = lineOf('}', challenge.Candidate1);
  output_.DoorPrint(
      first,
      {.fg = 11, .bg = bg, .row = ++challenge.ListRow, .col = 1, .newLine = true, .markup = true});
  output_.DoorPrint(points ? "for 2500 points" : "", {.fg = 15,
                                                      .bg = bg,
                                                      .row = challenge.ListRow,
                                                      .col = static_cast<int>(first.size()) + 1,
                                                      .newLine = true,
                                                      .markup = true});
  auto listMore = [&](char colour, int place, const char* value) {
    if (place >= myPlace) return;
    const std::string line = lineOf(colour, place);
    output_.DoorPrint(line, {.fg = 11, .bg = bg, .col = 1, .markup = true});
    output_.DoorPrint(points ? value : "", {.fg = 15,
                                            .bg = bg,
                                            .col = static_cast<int>(line.size()) + 2,
                                            .newLine = true,
                                            .markup = true});
  };
  listMore('@', challenge.Candidate2, "for 2000 points");
  listMore('{', challenge.Candidate3, "for 1500 points");
}

// Only a listed place with a player in it counts: near the top the three places
// include the caller's own and the one below, and challenging those (or an empty
// place) would win points or places for nothing. The roster is read again: a list
// that other nodes changed while the caller chose is shown anew, never played. A
// valid choice uses up the day.
ChoiceResult Game::AcceptChoice(Challenge& challenge, int choice) {
  const int myPlace = roster.CurrentPlayer.place;
  const bool listed = choice == challenge.Candidate1 ||
                      (choice == challenge.Candidate2 && challenge.Candidate2 < myPlace) ||
                      (choice == challenge.Candidate3 && challenge.Candidate3 < myPlace);
  challenge.Defender = choice;
  if (!listed || roster.ranking[choice].recordNumber == 0) return ChoiceResult::kInvalid;
  if (!ChoiceStillStands(choice)) return ChoiceResult::kStale;
  if (!roster.MarkPlayedToday()) return ChoiceResult::kRemoved;

  const std::string defenderName = PaddedName(roster.ranking[choice].fullName);
  log.LogLine("User challenged " + defenderName);
  if (choice == challenge.Candidate1) {
    call.PointsAtStake = 2500;
  } else if (choice == challenge.Candidate2) {
    call.PointsAtStake = 2000;
  } else {
    call.PointsAtStake = 1500;
  }
  output_.ClearScreen(0);
  output_.DoorPrint("You have challenged " + defenderName,
                    {.fg = 15, .row = 1, .col = 1, .newLine = true});
  return ChoiceResult::kAccepted;
}

// The caller and the player chosen stand where the list showed them.
bool Game::ChoiceStillStands(int choice) {
  const int myPlace = roster.CurrentPlayer.place;
  const std::string chosen = roster.ranking[choice].fullName;
  roster.LoadRecords();
  return !roster.state.isNewPlayer && roster.CurrentPlayer.place == myPlace &&
         roster.ranking[choice].recordNumber != 0 && roster.ranking[choice].fullName == chosen;
}

}  // namespace trivarch
