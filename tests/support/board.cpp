/*
 * Builds the directory a door run needs and the command line to start it with. SetUpBoard and
 * SetUpDoor32Board write the configuration, one caller's drop file and the title screens into a
 * temporary directory. CallOn makes the launch for a kind of line, and WalkToMenu then plays the
 * caller on a DoorProcess that has already been started in that directory.
 */
#include "tests/support/board.h"

#include "tests/support/config.h"
#include "tests/support/text.h"

namespace trivarch::testing {

std::string DoorBinary() { return TRIVARCH_BINARY; }

std::vector<std::string> CallerDoorSys(const std::string& port) {
  return {port,
          "38400",
          "8",
          "1",
          "38400",
          "Y",
          "N",
          "N",
          "N",
          "Jane Tester",
          "Springfield, IL",
          "555-555-1212",
          "555-555-1313",
          "SECRET",
          "100",
          "42",
          "12-31-24",
          "3600",
          "60",
          "GR",
          "24",
          "N",
          "1",
          "1",
          "12-31-99",
          "5",
          "Z",
          "10",
          "20",
          "0",
          "9999",
          "01-01-70",
          "/bbs/main/",
          "/bbs/gen/",
          "Sue Sysop",
          "JT",
          "00:00",
          "Y",
          "Y",
          "N",
          "7",
          "0",
          "12-01-24",
          "10:15",
          "09:00",
          "100",
          "0",
          "512",
          "1024",
          "A comment",
          "3",
          "0"};
}

std::vector<std::string> CallerDoorSysNamed(const std::string& name, const std::string& port) {
  std::vector<std::string> lines = CallerDoorSys(port);
  lines[9] = name;
  return lines;
}

std::vector<std::string> CallerDoor32Sys(const std::string& commType, const std::string& handle) {
  return {commType, handle, "38400", "Test BBS", "5", "Jane Tester", "JT", "100", "3600", "1", "1"};
}

std::filesystem::path DemoBoardDir() { return std::filesystem::path(TRIVARCH_SOURCE_DIR) / "demo"; }

namespace {

void CopyTitleScreens(const TempDir& dir) {
  const std::filesystem::path demo = DemoBoardDir();
  for (const char* screen : {"TRM.DAT", "TRMg.DAT", "TRF.DAT", "TRFg.DAT"}) {
    dir.CopyIn(demo / screen);
  }
}

}  // namespace

void SetUpBoard(const TempDir& dir, const std::string& port) {
  // Relies on WriteConfig's default drop file name, DOOR.SYS, which has to match the file written
  // next.
  WriteConfig(dir);
  dir.Write("DOOR.SYS", JoinLines(CallerDoorSys(port), "\n"));
  CopyTitleScreens(dir);
}

void SetUpDoor32Board(const TempDir& dir, const std::string& commType, const std::string& handle) {
  // The empty list leaves the 25 settings unchanged. The drop file name given here must be the one
  // written below, or the configuration would point to a file that this setup does not make.
  WriteConfig(dir, {}, "DOOR32.SYS");
  dir.Write("DOOR32.SYS", JoinLines(CallerDoor32Sys(commType, handle), "\n"));
  CopyTitleScreens(dir);
}

DoorLaunch CallOn(LineKind line, const std::string& binary) {
  DoorLaunch launch{.binary = binary,
                    .args = {"trivarch.cfg"},
                    .env = {{"TRIVARCH_CONSOLE", "none"}},
                    .line = line};
  switch (line) {
    case LineKind::kComPty:
    case LineKind::kHandleSocket:  // the drop file names the socket
      break;
    case LineKind::kConnect:
      // DoorProcess::Start puts the listener's port number in place of {port}; it is not known
      // until the listener is bound.
      launch.args.push_back("/CONNECT:{port}");
      break;
    default:
      launch.args.push_back("/FD");
      break;
  }
  return launch;
}

bool WalkToMenu(DoorProcess& door) {
  // A step runs only when the one before succeeded, so Report shows the first that failed. The
  // order counts: Expect searches only behind its last match, and an answer goes out only once its
  // prompt has arrived.
  return door.Expect("Hold on a second while I get the other players") &&
         door.Expect("Are you Male or Female (M/F) ") && door.Send("M\r") &&
         door.Expect("Version 8.20") && door.Expect("Press any key to continue") &&
         door.Send(" ") && door.Expect("Welcome to Trivarch") &&
         door.Expect("Trivarch Main Menu") && door.Expect(kMenuPrompt);
}

}  // namespace trivarch::testing
