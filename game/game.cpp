// The game's start-up, from the open door to the main menu: the switches, the ANSI
// check, the settings, the caller's names and first log lines, the roster, the board
// and title, and the once-per-day rule.
#include "game/game.h"

#include <string>

#include "game/pyramid_screen.h"
#include "game/records_on_door.h"
#include "game/roster_screens.h"
#include "platform/dos_files.h"
#include "platform/text.h"
#include "settings/config_audit.h"

namespace trivarch {

DoorIdentity TrivarchIdentity() { return {"Trivarch ", "TRVA", "8.20 "}; }

Game::Game(Door& door)
    : roster(settings, call, door.caller),
      bank(settings, call),
      door_(door),
      caller_(door.caller),
      identity_(door.identity),
      output_(door.output()),
      input_(door.input()),
      time_(door.time()),
      shutdown_(door.shutdown()) {
  ConnectToDoor(output_, shutdown_, roster);
  ConnectToDoor(output_, shutdown_, bank);
}

void Game::GameMain() {
  door_.OpenDoor();
  StartUp();
  MainMenu();
}

void Game::StartUp() {
  output_.ClearScreen(0);
  const bool forceAnsi = ReadGameSwitches();

  input_.DetectGraphics();
  if (forceAnsi) {
    caller_.SetAnsiInUse(true);
    output_.console().PutText(1, 1, "ANSI forced on!", Attr(15, 0));
    output_.console().Present();
  }
  call.TodayStamp = TodayStampOf(time_.clock().Now());
  if (!caller_.UsesAnsi()) OfferToLeaveWithoutAnsi();

  ReadSettings();
  call.QuestionPointerFile = "nextques.dat";
  RefuseConfusedFiles();
  RemoveLeftoverTemporaries();
  SetCallerNames();

  call.PointsAtStake = 0;
  call.PlayedThisCall = false;
  if (settings.LogActivity) {
    log.Open(settings.BoardDir);
    shutdown_.SetReportLog([this](const std::string& line) { log.LogLine(line); });
    ActivityLog::Block block(log);  // the call's first lines together
    const LocalTime now = time_.clock().Now();
    log.LogLine(kCallBoundaryLine);
    log.LogLine("User: " + caller_.UserName + " into door on " + now.MmDdYyyy() + " " +
                now.HhMmSs());
    for (const std::string& note : door_.startupNotes()) log.LogLine(note);
    block.End();
  }

  call.SysopName = door_.state.SysopName;
  call.SysopFirst = door_.state.SysopFirst;
  call.SysopLast = door_.state.SysopLast;
  call.BoardName = door_.state.BbsProgramName;
  LoadRosterOnScreen(output_, roster);
  // On a new board nobody has played yet: without this the menu's R would find no
  // bulletin to show.
  if (!settings.PyramidBulletin.empty() &&
      !DosFileExists(settings.BoardDir.PathOf(settings.PyramidBulletin)))
    BuildBulletins(output_, time_.clock(), roster, settings);
  ApplyGuessLimits(settings);
  ChooseBoard();
  ShowTitle();
  output_.ClearScreen(0);

  if (settings.SysopUnlimited && caller_.IsSysop()) {
    roster.CurrentPlayer.lastPlayed = "000000";
  }
  if (roster.state.isNewPlayer && !RegisterOnScreen(output_, roster)) RefuseNewPlayer();
  if (roster.CurrentPlayer.lastPlayed == call.TodayStamp) RefuseSecondPlayToday();
}

bool Game::ReadGameSwitches() {
  if (door_.commandLine().hasSwitch("/NS")) call.ShowAnswerLocally = false;
  if (door_.commandLine().hasSwitch("/ALIAS")) call.UseAlias = true;
  if (const auto web = door_.commandLine().switchValue("/WEB:"); web && !Trim(*web).empty())
    call.WebDirectory = AbsoluteDosPath(door_.startDirectory().PathOf(Trim(*web)));
  return door_.commandLine().hasSwitch("/NA");
}

// A file the door writes that is also another file it keeps (a shifted configuration
// naming the roster as a bulletin) would be overwritten: refused before anything is.
void Game::RefuseConfusedFiles() {
  const int frameworkLines = door_.dropFileType == DropFileType::kGtuserBbs ? 6 : 4;
  // The drop file is named from where the board started the door, the rest from the
  // board directory.
  const std::string dropFile =
      door_.DropFilePath.empty() ? std::string() : AbsoluteDosPath(door_.DropFilePath);
  std::vector<NamedFile> files = FilesOfSettings(settings, dropFile, frameworkLines);
  // Outside points mode the standings are never opened.
  if (!settings.PointsMode) {
    std::erase_if(files, [&](const NamedFile& file) {
      return file.setting == "StandingsBulletin" || file.setting == "StandingsBulletinAnsi";
    });
  }
  for (NamedFile& fixed : FixedFiles()) files.push_back(std::move(fixed));
  for (NamedFile& category : CategoryFiles(settings.BoardDir)) files.push_back(std::move(category));
  const std::vector<FileClash> clashes = FindFileClashes(files, settings.BoardDir);
  if (clashes.empty()) return;
  shutdown_.StartupFailure(
      {"Configuration error!  Two settings name the same file:", DescribeFileClash(clashes.front()),
       "Nothing has been written; please correct the configuration."},
      DescribeFileClash(clashes.front()));
}

// A door killed while it replaced a file leaves its temporary beside it.
void Game::RemoveLeftoverTemporaries() {
  if (!door_.DropFilePath.empty()) RemoveStaleReplacements(door_.DropFilePath);
  for (const std::string* file : {&settings.PyramidBulletin, &settings.PyramidBulletinAnsi,
                                  &settings.StandingsBulletin, &settings.StandingsBulletinAnsi})
    if (!file->empty()) RemoveStaleReplacements(settings.BoardDir.PathOf(*file));
}

void Game::OfferToLeaveWithoutAnsi() {
  output_.ClearScreen(0);
  output_.DoorPrint("This DOOR utilizies ANSI graphics and I detect that you are not",
                    {.fg = 7, .row = 1, .col = 1, .newLine = true});
  output_.DoorPrint("currently using ANSI graphics. You have a choice to continue or return",
                    {.fg = 7, .row = 2, .col = 1, .newLine = true});
  output_.DoorPrint("return back to the system.", {.fg = 7, .row = 3, .col = 1, .newLine = true});
  const std::string goOn = input_.GetInput({.echoFg = 15,
                                            .autoReturn = true,
                                            .prompt = "Do you wish to continue ? (Y/n) -> ",
                                            .promptFg = 7,
                                            .echo = true});
  if (UpperCase(goOn) == "N") shutdown_.CloseDoor(DoorClose::kWithGoodbye);
}

// The caller's last name is the second word of the drop file's name; all the names go
// upper case, and with /ALIAS an alias stands for all three.
void Game::SetCallerNames() {
  CallerRecord& caller = caller_;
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
  output_.ClearScreen(0);
  output_.DoorPrint("Sorry, the pyramid is full: all " + places + " places are taken.",
                    {.fg = 12, .row = 10, .col = 1, .newLine = true, .centre = true});
  output_.DoorPrint("No new player can join until the sysop makes room.",
                    {.fg = 15, .row = 12, .col = 1, .newLine = true, .centre = true});
  log.LogLine("New player refused: all " + places + " places of the pyramid are taken");
  shutdown_.LogError(error_code::kBadRecordNumber, kPlaceRegister);
  input_.PressEnter();
  shutdown_.CloseDoor(DoorClose::kWithGoodbye);
}

void Game::RefuseSecondPlayToday() {
  ShowPyramid(output_, roster, settings);
  output_.DoorPrint("Sorry but you have had your chance to play today",
                    {.fg = 12, .bg = settings.ScreenBackground, .row = 16, .centre = true});
  output_.DoorPrint("Try again tomorrow!",
                    {.fg = 15, .bg = settings.ScreenBackground, .row = 18, .centre = true});
  log.LogLine("User was already on today");
  input_.PressEnter();
  call.PlayedThisCall = true;
}

// The board's files (roster, bulletins, questions, help, title screens, log) are named
// relative to the configuration file, wherever the BBS starts its doors (some start
// them at the board's own root): the door's board directory.
void Game::ReadSettings() {
  TextReader* config = door_.config();
  TextReader local;
  if (config == nullptr) {
    // No configuration was left open: the game's section is still read from the one
    // named on the command line when it is there, past the framework's four lines.
    const std::string name = Trim(door_.commandLine().configPath());
    const std::string path = door_.startDirectory().PathOf(name);
    if (!name.empty() && UpperCase(name) != "LOCAL" && DosFileExists(path)) {
      local = TextReader(ReadWholeFile(path, 0));
      for (int i = 0; i < 4; ++i) local.ReadLine();
    }
    config = &local;
  }
  settings = ReadGameSettings(*config, caller_.AllowsColour());
  settings.BoardDir = door_.boardDirectory();
  door_.CloseConfig();
}

void Game::ShowBoardFile(std::string_view name, ShowFileOptions options) {
  input_.ShowFile(settings.BoardDir.PathOf(Trim(name)), options);
}

void Game::ChooseBoard() {
  std::string& sex = roster.CurrentPlayer.sex;
  if (!Trim(sex).empty()) return;
  output_.ClearScreen(0);
  output_.DoorPrint("Are you Male or Female (M/F) ", {.fg = 14, .row = 2, .centre = true});
  const std::string reply = input_.GetInput({.echoFg = 15, .autoReturn = true, .echo = true});
  sex = UpperCase(reply) == "F" ? "F" : "M";
}

void Game::ShowTitle() {
  output_.ClearScreen(0);
  const bool colour = caller_.AllowsColour();
  const std::string file = roster.CurrentPlayer.sex == "F" ? (colour ? "TRFg.DAT" : "TRF.DAT")
                                                           : (colour ? "TRMg.DAT" : "TRM.DAT");
  ShowBoardFile(file);
  output_.DoorPrint("Version " + identity_.DoorVersion,
                    {.fg = 14, .row = 19, .centre = true, .markup = true});
  if (settings.PointsMode) {
    output_.DoorPrint("< Points are in effect >",
                      {.fg = 12, .blink = true, .row = 21, .centre = true});
  }
  output_.DoorPrint("Press any key to continue", {.fg = 13, .row = 22, .centre = true});
  input_.GetInput({.maxLen = 1, .autoReturn = true, .echo = true});
}

}  // namespace trivarch
