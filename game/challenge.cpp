// One challenge from the menu's P, and its first step: the challenge screen and the
// choice of a defender, with what a win against each listed place is worth.
#include <algorithm>
#include <string>

#include "game/game.h"
#include "game/pyramid_screen.h"
#include "platform/text.h"
#include "records/bulletins.h"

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

Challenge Game::PlayGame() {
  log.LogLine("User elected to play");
  Challenge challenge;
  ShowChallengedCounts();
  if (!bank.DrawQuestion()) {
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
  return challenge;
}

// Under the menu, still on the screen.
void Game::ShowChallengedCounts() {
  const PlayerRecord& me = roster.CurrentPlayer;
  if (me.timesChallenged == 0) return;
  menuRow += 2;
  door.DoorPrint("You have been challenged " + NumberText(me.timesChallenged) +
                     " times and have lost " + NumberText(me.timesLost) + " times",
                 {.fg = 11, .row = menuRow, .col = 1, .centre = true});
  door.Wait(3);
}

// The challenge screen, built again after every invalid choice; false when the play
// ends here (Q at the prompt, or nobody to challenge).
bool Game::ChooseDefender(Challenge& challenge) {
  for (;;) {
    ShowPosition(challenge);
    if (TopPlayerHasNoGame(challenge)) return false;
    if (roster.CurrentPlayer.place == 1) {
      OfferTopPlayerBonus(challenge);
      challenge.Defender = 0;
      return true;
    }
    ListCandidates(challenge);
    door.DoorPrint("Enter the number that you wish to challenge or }Q} to quit -> ",
                   {.fg = 12, .bg = settings.ScreenBackground, .col = 1, .markup = true});
    door.GetInput(
        {.echoFg = 15, .echoBg = settings.ScreenBackground, .autoReturn = true, .echo = true});
    if (UpperCase(door.state.LastInput) == "Q") {
      challenge.NoGame = true;  // back to the main menu, the day unused
      return false;
    }
    if (AcceptChoice(challenge, TextToInt16(door.state.LastInput))) return true;
    door.DoorPrint(
        "Invalid selection!!",
        {.fg = 15, .bg = settings.ScreenBackground, .blink = true, .beep = true, .col = 1});
    door.PressEnter();
  }
}

void Game::ShowPosition(Challenge& challenge) {
  ShowPyramid(door, roster, settings);
  challenge.ListRow = 17;
  door.DoorPrint("You are in position  }" + NumberText(roster.CurrentPlayer.place) + "}",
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
  door.DoorPrint("There is no one to challenge",
                 {.fg = 14, .bg = bg, .row = ++challenge.ListRow, .col = 1});
  door.DoorPrint("You are allowed to play again later",
                 {.fg = 15, .bg = bg, .row = ++challenge.ListRow, .col = 1});
  door.PressEnter();
  challenge.NoGame = true;
  challenge.endsCall = true;
  if (roster.state.rosterCreated) BuildBulletins(door, roster, settings);
  return true;
}

void Game::OfferTopPlayerBonus(Challenge& challenge) {
  if (!settings.TopPlayerBonus || settings.BonusPoints <= 0) return;
  const int bg = settings.ScreenBackground;
  door.DoorPrint("There is no one to challenge!",
                 {.fg = 14, .bg = bg, .row = ++challenge.ListRow, .col = 1});
  door.DoorPrint("But you still may win " + NumberText(settings.BonusPoints) + " extra points",
                 {.fg = 15, .bg = bg, .row = ++challenge.ListRow, .col = 1});
  door.PressEnter();
}

// Up to three places above the caller, each with what a win there is worth in points
// mode; the places that are not above the caller are left out.
void Game::ListCandidates(Challenge& challenge) {
  const int bg = settings.ScreenBackground;
  const int myPlace = roster.CurrentPlayer.place;
  door.DoorPrint("Who do you wish to challenge?",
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
  door.DoorPrint(
      first,
      {.fg = 11, .bg = bg, .row = ++challenge.ListRow, .col = 1, .newLine = true, .markup = true});
  door.DoorPrint(points ? "for 2500 points" : "", {.fg = 15,
                                                   .bg = bg,
                                                   .row = challenge.ListRow,
                                                   .col = static_cast<int>(first.size()) + 1,
                                                   .newLine = true,
                                                   .markup = true});
  auto listMore = [&](char colour, int place, const char* value) {
    if (place >= myPlace) return;
    const std::string line = lineOf(colour, place);
    door.DoorPrint(line, {.fg = 11, .bg = bg, .col = 1, .markup = true});
    door.DoorPrint(points ? value : "", {.fg = 15,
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
// place) would win points or places for nothing. A valid choice uses up the day.
bool Game::AcceptChoice(Challenge& challenge, int choice) {
  const int myPlace = roster.CurrentPlayer.place;
  const bool listed = choice == challenge.Candidate1 ||
                      (choice == challenge.Candidate2 && challenge.Candidate2 < myPlace) ||
                      (choice == challenge.Candidate3 && challenge.Candidate3 < myPlace);
  challenge.Defender = choice;
  if (!listed || roster.ranking[choice].recordNumber == 0) return false;

  roster.MarkPlayedToday();
  const std::string defenderName = PaddedName(roster.ranking[choice].fullName);
  log.LogLine("User challenged " + defenderName);
  if (choice == challenge.Candidate1) {
    call.PointsAtStake = 2500;
  } else if (choice == challenge.Candidate2) {
    call.PointsAtStake = 2000;
  } else {
    call.PointsAtStake = 1500;
  }
  door.ClearScreen(0);
  door.DoorPrint("You have challenged " + defenderName,
                 {.fg = 15, .row = 1, .col = 1, .newLine = true});
  return true;
}

}  // namespace trivarch
