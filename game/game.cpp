#include "game/game.h"

#include <string>

#include "dropfile/normalise.h"
#include "game/pyramid_screen.h"
#include "platform/dos_files.h"
#include "records/question_entry.h"

namespace trivarch {

namespace {

const std::string kAsterisks(40, '*');

// The game's switches are looked for in the words after the configuration path, so a
// Linux path (/home/nash/...) never switches anything.
bool HasSwitch(const Door& door, const std::string& word) {
  const std::string& line = door.commandLineUpper();
  const auto pathEnd = line.find(' ');
  return pathEnd != std::string::npos && line.find(word, pathEnd) != std::string::npos;
}

}  // namespace

DoorIdentity TrivarchIdentity() { return {"Trivarch ", "TRVA", "8.20 "}; }

Game::Game(Door& door) : door(door), roster(door, settings, values), bank(door, settings, values) {}

void Game::GameMain() {
  door.OpenDoor();
  StartUp();
  MainMenu();
}

void Game::StartUp() {
  door.ClearScreen(0);
  if (HasSwitch(door, "/NS")) values.ShowAnswerLocally = false;
  if (HasSwitch(door, "/ALIAS")) values.UseAlias = true;
  const bool forceAnsi = HasSwitch(door, "/NA");

  door.DetectGraphics();
  if (forceAnsi) {
    door.caller.AnsiInUse = -1;
    door.console().PutText(1, 1, "ANSI forced on!", Attr(15, 0));
    door.console().Present();
  }
  values.TodayStamp = TodayStampOf(door.clock().Now());

  if (door.caller.AnsiInUse == 0) {
    door.ClearScreen(0);
    door.DoorPrint("This DOOR utilizies ANSI graphics and I detect that you are not",
                   {.fg = 7, .row = 1, .col = 1, .newLine = 1});
    door.DoorPrint("currently using ANSI graphics. You have a choice to continue or return",
                   {.fg = 7, .row = 2, .col = 1, .newLine = 1});
    door.DoorPrint("return back to the system.", {.fg = 7, .row = 3, .col = 1, .newLine = 1});
    door.GetInput({.echoFg = 15,
                   .autoReturn = 1,
                   .prompt = "Do you wish to continue ? (Y/n) -> ",
                   .promptFg = 7,
                   .echo = 1});
    if (UpperCase(door.state.LastInput) == "N") door.CloseDoor(DoorClose::kWithGoodbye);
  }

  ReadSettings();
  values.QuestionPointerFile = "nextques.dat";

  CallerRecord& caller = door.caller;
  const auto blank = caller.UserName.find(' ');
  if (blank == std::string::npos) {
    values.CallerLastName = caller.UserName;
  } else {
    const auto next = caller.UserName.find(' ', blank + 1);
    values.CallerLastName = caller.UserName.substr(
        blank + 1, next == std::string::npos ? std::string::npos : next - blank - 1);
  }
  caller.FirstName = UpperCase(caller.FirstName);
  values.CallerLastName = UpperCase(values.CallerLastName);
  caller.UserName = UpperCase(caller.UserName);
  if (values.UseAlias && !caller.Alias.empty()) {
    caller.FirstName = caller.UserName = values.CallerLastName = UpperCase(caller.Alias);
  }

  values.PointsAtStake = 0;
  values.PlayedThisCall = 0;
  if (settings.logActivity()) {
    log.Open();
    const LocalTime now = door.clock().Now();
    log.LogLine(kAsterisks);
    log.LogLine("User: " + caller.UserName + " into door on " + now.MmDdYyyy() + " " +
                now.HhMmSs());
  }

  roster.LoadRoster();
  ApplyGuessLimits(settings);
  ChooseBoard();
  ShowTitle();
  door.ClearScreen(0);

  if (settings.SysopUnlimited == "Y" && caller.IsSysopUser == 1) {
    roster.CurrentPlayer.lastPlayed = "000000";
  }
  if (roster.state.isNewPlayer) roster.RegisterNewPlayer();

  if (roster.CurrentPlayer.lastPlayed == values.TodayStamp) {
    ShowPyramid(door, roster, settings);
    door.DoorPrint("Sorry but you have had your chance to play today",
                   {.fg = 12, .bg = settings.ScreenBackground, .row = 16, .centre = 1});
    door.DoorPrint("Try again tomorrow!",
                   {.fg = 15, .bg = settings.ScreenBackground, .row = 18, .centre = 1});
    log.LogLine("User was already on today");
    door.PressEnter();
    values.PlayedThisCall = 1;
  }
}

void Game::ReadSettings() {
  TextReader* config = door.config();
  TextReader local;
  if (config == nullptr) {
    // A local run reads the game's section of the configuration named on the command
    // line, past the framework's four lines, so a sysop can try the real board here.
    const std::string path = Trim(door.configPath());
    if (!path.empty() && UpperCase(path) != "LOCAL" && DosFileExists(path)) {
      local = TextReader(ReadWholeFile(path, 0));
      for (int i = 0; i < 4; ++i) local.ReadLine();
    }
    config = &local;
  }
  settings = ReadGameSettings(*config, door.caller.ColourAllowed != 0);
  door.CloseConfig();
}

void Game::ChooseBoard() {
  std::string& sex = roster.CurrentPlayer.sex;
  if (!Trim(sex).empty()) return;
  door.ClearScreen(0);
  door.DoorPrint("Are you Male or Female (M/F) ", {.fg = 14, .row = 2, .centre = 1});
  door.GetInput({.echoFg = 15, .autoReturn = 1, .echo = 1});
  sex = UpperCase(door.state.LastInput) == "F" ? "F" : "M";
}

void Game::ShowTitle() {
  door.ClearScreen(0);
  const bool colour = door.caller.ColourAllowed != 0;
  const std::string file = roster.CurrentPlayer.sex == "F" ? (colour ? "TRFg.DAT" : "TRF.DAT")
                                                           : (colour ? "TRMg.DAT" : "TRM.DAT");
  door.ShowFile(file);
  door.DoorPrint("Version " + door.identity.DoorVersion,
                 {.fg = 14, .row = 19, .centre = 1, .markup = 1});
  if (settings.pointsMode()) {
    door.DoorPrint("< Points are in effect >", {.fg = 12, .blink = 1, .row = 21, .centre = 1});
  }
  door.DoorPrint("Press any key to continue", {.fg = 13, .row = 22, .centre = 1});
  door.GetInput({.maxLen = 1, .autoReturn = 1, .echo = 1});
}

void Game::MainMenu() {
  for (;;) {
    menuRow = 8;
    door.ClearScreen(0);
    door.DoorPrint("Trivarch Main Menu", {.fg = 10, .row = 6, .centre = 1});
    auto entry = [&](const char* text) {
      door.DoorPrint(text, {.fg = 15, .row = menuRow, .col = 20, .markup = 1});
      ++menuRow;
    };
    if (values.PlayedThisCall == 0) entry("(`P`) - @Play the Game@ or press ENTER            ");
    entry("(`R`) - @View the Ranking Pyramid@                ");
    if (settings.pointsMode() && !settings.StandingsBulletin.empty()) {
      entry("(`S`) - @View the Players Scores@                 ");
    }
    if (settings.AllowEntry == "Y") entry("(`E`) - @Enter a new Question@                    ");
    entry("(^Q^) - }Quit} @the game, return back to the System@");
    entry("(`H`) - @View the Help File@                      ");
    menuRow += 2;
    door.DoorPrint("What is your Choice  ->  ", {.fg = 14, .row = menuRow, .col = 20, .markup = 1});
    if (settings.pointsMode() && roster.CurrentPlayer.points > 0) {
      door.DoorPrint("You have " + NumberText(roster.CurrentPlayer.points) + " points",
                     {.fg = 9, .row = 18, .centre = 1});
    }
    door.GetInput({.echoFg = 12, .autoReturn = 1, .row = menuRow, .col = 46, .echo = 1});
    std::string& choice = door.state.LastInput;
    choice = UpperCase(choice);

    // The play may leave the caller's last text behind, and the tests below look at it
    // (after "There is no one to challenge" the game leaves "Q" there to end the call).
    if (values.PlayedThisCall == 0 && (choice == "P" || choice.empty())) PlayGame();
    if (choice == "Q") QuitGame();
    if (choice == "H") ShowHelp();
    if (choice == "E" && settings.AllowEntry == "Y") EnterQuestion(door, settings, log);
    if (choice == "R") {
      door.ShowFile(
          door.caller.AnsiInUse != 0 ? settings.PyramidBulletinAnsi : settings.PyramidBulletin,
          {.pauseAfter = true, .clearFirst = true});
    }
    if (choice == "S" && settings.pointsMode()) {
      door.ShowFile(
          door.caller.AnsiInUse != 0 ? settings.StandingsBulletinAnsi : settings.StandingsBulletin,
          {.pauseAfter = true, .clearFirst = true});
    }
  }
}

void Game::ShowHelp() {
  door.ShowFile("trva.hlp", {.pauseAfter = true, .clearFirst = true});
  door.ClearScreen(0);
}

void Game::QuitGame() {
  if (settings.logActivity()) {
    log.LogLine(kAsterisks);
    log.Close();
  }
  door.ClearScreen(0);
  door.DoorPrint("Trivarch - Version " + door.identity.DoorVersion,
                 {.fg = 11, .row = 3, .centre = 1, .markup = 1});
  door.NewLines(1);
  door.NewLines(1);
  door.CloseDoor(DoorClose::kWithGoodbye);
}

}  // namespace trivarch
