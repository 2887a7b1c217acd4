// The game's start-up, from the open door to the main menu: the switches, the ANSI
// check, the settings, the caller's names and first log lines, the roster, the board
// and title, and the once-per-day rule.
#include "game/game.h"

#include <string>

#include "game/pyramid_screen.h"
#include "platform/dos_files.h"
#include "platform/text.h"
#include "records/bulletins.h"
#include "settings/config_audit.h"

namespace trivarch {

DoorIdentity TrivarchIdentity() { return {"Trivarch ", "TRVA", "8.20 "}; }

Game::Game(Door& door) : door(door), roster(door, settings, call), bank(door, settings, call) {}

void Game::GameMain() {
  door.OpenDoor();
  StartUp();
  MainMenu();
}

void Game::StartUp() {
  door.ClearScreen(0);
  const bool forceAnsi = ReadGameSwitches();

  door.DetectGraphics();
  if (forceAnsi) {
    door.caller.SetAnsiInUse(true);
    door.console().PutText(1, 1, "ANSI forced on!", Attr(15, 0));
    door.console().Present();
  }
  call.TodayStamp = TodayStampOf(door.clock().Now());
  if (!door.caller.UsesAnsi()) OfferToLeaveWithoutAnsi();

  ReadSettings();
  call.QuestionPointerFile = "nextques.dat";
  RefuseConfusedFiles();
  RemoveLeftoverTemporaries();
  SetCallerNames();

  call.PointsAtStake = 0;
  call.PlayedThisCall = false;
  if (settings.LogActivity) {
    log.Open();
    door.SetReportLog([this](const std::string& line) { log.LogLine(line); });
    ActivityLog::Block block(log);  // the call's first lines together
    const LocalTime now = door.clock().Now();
    log.LogLine(kCallBoundaryLine);
    log.LogLine("User: " + door.caller.UserName + " into door on " + now.MmDdYyyy() + " " +
                now.HhMmSs());
    for (const std::string& note : door.startupNotes()) log.LogLine(note);
    block.End();
  }

  roster.LoadRoster();
  // On a new board nobody has played yet: without this the menu's R would find no
  // bulletin to show.
  if (!settings.PyramidBulletin.empty() && !DosFileExists(settings.PyramidBulletin))
    BuildBulletins(door, roster, settings);
  ApplyGuessLimits(settings);
  ChooseBoard();
  ShowTitle();
  door.ClearScreen(0);

  if (settings.SysopUnlimited && door.caller.IsSysop()) {
    roster.CurrentPlayer.lastPlayed = "000000";
  }
  if (roster.state.isNewPlayer && !roster.RegisterNewPlayer()) RefuseNewPlayer();
  if (roster.CurrentPlayer.lastPlayed == call.TodayStamp) RefuseSecondPlayToday();
}

bool Game::ReadGameSwitches() {
  if (door.commandLine().hasSwitch("/NS")) call.ShowAnswerLocally = false;
  if (door.commandLine().hasSwitch("/ALIAS")) call.UseAlias = true;
  if (const auto web = door.commandLine().switchValue("/WEB:"); web && !Trim(*web).empty())
    call.WebDirectory = AbsoluteDosPath(Trim(*web));
  return door.commandLine().hasSwitch("/NA");
}

// A file the door writes that is also another file it keeps (a shifted configuration
// naming the roster as a bulletin) would be overwritten: refused before anything is.
void Game::RefuseConfusedFiles() {
  const int frameworkLines = door.dropFileType == DropFileType::kGtuserBbs ? 6 : 4;
  std::vector<NamedFile> files = FilesOfSettings(settings, door.DropFilePath, frameworkLines);
  // Outside points mode the standings are never opened.
  if (!settings.PointsMode) {
    std::erase_if(files, [&](const NamedFile& file) {
      return file.setting == "StandingsBulletin" || file.setting == "StandingsBulletinAnsi";
    });
  }
  for (NamedFile& fixed : FixedFiles()) files.push_back(std::move(fixed));
  for (NamedFile& category : CategoryFiles("")) files.push_back(std::move(category));
  const std::vector<FileClash> clashes = FindFileClashes(files, "");
  if (clashes.empty()) return;
  door.StartupFailure(
      {"Configuration error!  Two settings name the same file:", DescribeFileClash(clashes.front()),
       "Nothing has been written; please correct the configuration."},
      DescribeFileClash(clashes.front()));
}

// A door killed while it replaced a file leaves its temporary beside it.
void Game::RemoveLeftoverTemporaries() {
  for (const std::string* file :
       {&door.DropFilePath, &settings.PyramidBulletin, &settings.PyramidBulletinAnsi,
        &settings.StandingsBulletin, &settings.StandingsBulletinAnsi})
    if (!file->empty()) RemoveStaleReplacements(*file);
}

void Game::OfferToLeaveWithoutAnsi() {
  door.ClearScreen(0);
  door.DoorPrint("This DOOR utilizies ANSI graphics and I detect that you are not",
                 {.fg = 7, .row = 1, .col = 1, .newLine = true});
  door.DoorPrint("currently using ANSI graphics. You have a choice to continue or return",
                 {.fg = 7, .row = 2, .col = 1, .newLine = true});
  door.DoorPrint("return back to the system.", {.fg = 7, .row = 3, .col = 1, .newLine = true});
  const std::string goOn = door.GetInput({.echoFg = 15,
                                          .autoReturn = true,
                                          .prompt = "Do you wish to continue ? (Y/n) -> ",
                                          .promptFg = 7,
                                          .echo = true});
  if (UpperCase(goOn) == "N") door.CloseDoor(DoorClose::kWithGoodbye);
}

// The caller's last name is the second word of the drop file's name; all the names go
// upper case, and with /ALIAS an alias stands for all three.
void Game::SetCallerNames() {
  CallerRecord& caller = door.caller;
  const auto blank = caller.UserName.find(' ');
  if (blank == std::string::npos) {
    call.CallerLastName = caller.UserName;
  } else {
    const auto next = caller.UserName.find(' ', blank + 1);
    call.CallerLastName = caller.UserName.substr(
        blank + 1, next == std::string::npos ? std::string::npos : next - blank - 1);
  }
  caller.FirstName = UpperCase(caller.FirstName);
  call.CallerLastName = UpperCase(call.CallerLastName);
  caller.UserName = UpperCase(caller.UserName);
  if (call.UseAlias && !caller.Alias.empty()) {
    caller.FirstName = caller.UserName = call.CallerLastName = UpperCase(caller.Alias);
  }
}

// Every place a pyramid can store is taken: the caller is told so and goes back to the
// board, and the sysop finds the reason in both logs.
void Game::RefuseNewPlayer() {
  const std::string places = std::to_string(kMaxPyramidPlayers);
  door.ClearScreen(0);
  door.DoorPrint("Sorry, the pyramid is full: all " + places + " places are taken.",
                 {.fg = 12, .row = 10, .col = 1, .newLine = true, .centre = true});
  door.DoorPrint("No new player can join until the sysop makes room.",
                 {.fg = 15, .row = 12, .col = 1, .newLine = true, .centre = true});
  log.LogLine("New player refused: all " + places + " places of the pyramid are taken");
  door.LogError(error_code::kBadRecordNumber, kPlaceRegister);
  door.PressEnter();
  door.CloseDoor(DoorClose::kWithGoodbye);
}

void Game::RefuseSecondPlayToday() {
  ShowPyramid(door, roster, settings);
  door.DoorPrint("Sorry but you have had your chance to play today",
                 {.fg = 12, .bg = settings.ScreenBackground, .row = 16, .centre = true});
  door.DoorPrint("Try again tomorrow!",
                 {.fg = 15, .bg = settings.ScreenBackground, .row = 18, .centre = true});
  log.LogLine("User was already on today");
  door.PressEnter();
  call.PlayedThisCall = true;
}

void Game::ReadSettings() {
  TextReader* config = door.config();
  TextReader local;
  std::string configPath = config != nullptr ? Trim(door.commandLine().configPath()) : "";
  if (config == nullptr) {
    // No configuration was left open: the game's section is still read from the one
    // named on the command line when it is there, past the framework's four lines.
    const std::string path = Trim(door.commandLine().configPath());
    if (!path.empty() && UpperCase(path) != "LOCAL" && DosFileExists(path)) {
      local = TextReader(ReadWholeFile(path, 0));
      for (int i = 0; i < 4; ++i) local.ReadLine();
      configPath = path;
    }
    config = &local;
  }
  settings = ReadGameSettings(*config, door.caller.AllowsColour());
  door.CloseConfig();
  if (!configPath.empty()) EnterBoardDirectory(configPath);
}

// The board's files (roster, bulletins, questions, help, title screens, log) are named
// relative to the configuration file, wherever the BBS starts its doors (some start
// them at the board's own root). The drop file was named relative to where the door
// started, and is written back there.
void Game::EnterBoardDirectory(const std::string& configPath) {
  const std::string dir = DirectoryOf(configPath);
  if (dir.empty()) return;
  if (!door.DropFilePath.empty()) door.DropFilePath = AbsoluteDosPath(door.DropFilePath);
  EnterDirectory(dir, 0);
}

void Game::ChooseBoard() {
  std::string& sex = roster.CurrentPlayer.sex;
  if (!Trim(sex).empty()) return;
  door.ClearScreen(0);
  door.DoorPrint("Are you Male or Female (M/F) ", {.fg = 14, .row = 2, .centre = true});
  const std::string reply = door.GetInput({.echoFg = 15, .autoReturn = true, .echo = true});
  sex = UpperCase(reply) == "F" ? "F" : "M";
}

void Game::ShowTitle() {
  door.ClearScreen(0);
  const bool colour = door.caller.AllowsColour();
  const std::string file = roster.CurrentPlayer.sex == "F" ? (colour ? "TRFg.DAT" : "TRF.DAT")
                                                           : (colour ? "TRMg.DAT" : "TRM.DAT");
  door.ShowFile(file);
  door.DoorPrint("Version " + door.identity.DoorVersion,
                 {.fg = 14, .row = 19, .centre = true, .markup = true});
  if (settings.PointsMode) {
    door.DoorPrint("< Points are in effect >",
                   {.fg = 12, .blink = true, .row = 21, .centre = true});
  }
  door.DoorPrint("Press any key to continue", {.fg = 13, .row = 22, .centre = true});
  door.GetInput({.maxLen = 1, .autoReturn = true, .echo = true});
}

}  // namespace trivarch
