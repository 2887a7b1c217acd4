// The main menu, repeated until the caller quits, and the ways out of it: the play,
// the bulletins, question entry, the help file and the quit.
#include <string>

#include "game/game.h"
#include "game/question_entry.h"
#include "game/roster_screens.h"
#include "platform/text.h"

namespace trivarch {

void Game::MainMenu() {
  for (;;) {
    ShowMenu();
    const std::string choice = UpperCase(input_.GetInput(
        {.echoFg = 12, .autoReturn = true, .row = menuRow, .col = 46, .echo = true}));

    if (!call.PlayedThisCall && (choice == "P" || choice.empty())) {
      if (PlayGame().endsCall) QuitGame();
    } else if (choice == "Q") {
      QuitGame();
    } else if (choice == "H") {
      ShowHelp();
    } else if (choice == "E" && settings.AllowEntry) {
      EnterQuestion(output_, input_, caller_.UserName, settings, log);
    } else if (choice == "R") {
      ShowCurrentBulletin(settings.PyramidBulletin, settings.PyramidBulletinAnsi);
    } else if (choice == "S" && settings.PointsMode) {
      ShowCurrentBulletin(settings.StandingsBulletin, settings.StandingsBulletinAnsi);
    }
  }
}

// The menu with the entries that apply, one row each from row 8, and the prompt under
// them; menuRow is left on the prompt's row.
void Game::ShowMenu() {
  menuRow = 8;
  output_.ClearScreen(0);
  output_.DoorPrint("Trivarch Main Menu", {.fg = 10, .row = 6, .centre = true});
  auto entry = [&](const char* text) {
    output_.DoorPrint(text, {.fg = 15, .row = menuRow, .col = 20, .markup = true});
    ++menuRow;
  };
  if (!call.PlayedThisCall) entry("(`P`) - @Play the Game@ or press ENTER            ");
  entry("(`R`) - @View the Ranking Pyramid@                ");
  if (settings.PointsMode && !settings.StandingsBulletin.empty()) {
    entry("(`S`) - @View the Players Scores@                 ");
  }
  if (settings.AllowEntry) entry("(`E`) - @Enter a new Question@                    ");
  entry("(^Q^) - }Quit} @the game, return back to the System@");
  entry("(`H`) - @View the Help File@                      ");
  ++menuRow;  // one blank line under the last entry
  output_.DoorPrint("What is your Choice  ->  ",
                    {.fg = 14, .row = menuRow, .col = 20, .markup = true});
  // The points as the roster holds them now: another node's or the sysop's changes too.
  if (settings.PointsMode) roster.RefreshCaller();
  if (settings.PointsMode && roster.CurrentPlayer.points > 0) {
    output_.DoorPrint("You have " + NumberText(roster.CurrentPlayer.points) + " points",
                      {.fg = 9, .row = 18, .centre = true});
  }
}

// The bulletin is brought up to the roster as it stands (the sysop's tools change it
// without writing the bulletins; an unchanged bulletin is not written again) and shown.
void Game::ShowCurrentBulletin(const std::string& plain, const std::string& ansi) {
  BuildBulletins(output_, time_.clock(), roster, settings);
  ShowBulletin(plain, ansi);
}

void Game::ShowBulletin(const std::string& plain, const std::string& ansi) {
  ShowBoardFile(caller_.UsesAnsi() ? ansi : plain, {.pauseAfter = true, .clearFirst = true});
}

void Game::ShowHelp() {
  ShowBoardFile("trva.hlp", {.pauseAfter = true, .clearFirst = true});
  output_.ClearScreen(0);
}

void Game::QuitGame() {
  if (settings.LogActivity) {
    log.LogLine(kCallBoundaryLine);
    log.Close();
  }
  output_.ClearScreen(0);
  output_.DoorPrint("Trivarch - Version " + identity_.DoorVersion,
                    {.fg = 11, .row = 3, .centre = true, .markup = true});
  output_.NewLines(1);
  output_.NewLines(1);
  shutdown_.CloseDoor(DoorClose::kWithGoodbye);
}

}  // namespace trivarch
