// A small test board for end-to-end runs: the door configuration, a full DOOR.SYS for
// one caller, the title screens of the demo board, and the walk a new caller takes from
// the terminal probe to the main menu.
#pragma once

#include <string>
#include <vector>

#include "tests/e2e/door_process.h"

namespace trivarch::e2e {

inline constexpr const char* kMenuPrompt = "What is your Choice  ->  ";
inline constexpr const char* kBbsName = "Test BBS";

// Framework lines 1-4, then the game's 25 settings: pyramid mode, activity log on,
// question entry on; every game file in the board directory.
inline std::string BoardConfig(const std::string& dropFilePath = "DOOR.SYS") {
  const std::vector<std::string> lines = {dropFilePath,
                                          kBbsName,
                                          "Sue",
                                          "Sysop",
                                          "Trivarch test board",
                                          "PLAYERS.DAT",
                                          "PYRAMID.TXT",
                                          "PYRAMID.ANS",
                                          "STANDING.TXT",
                                          "STANDING.ANS",
                                          "Y",
                                          "3",
                                          "N",
                                          "3",
                                          "N",
                                          "Y",
                                          "N",
                                          "N",
                                          "N",
                                          "1000",
                                          "Y",
                                          "100",
                                          "N",
                                          "QUESTION.DAT",
                                          "NEWQUES.TXT",
                                          "Y",
                                          "N",
                                          "0",
                                          "Y"};
  std::string text;
  for (const auto& l : lines) text += l + "\n";
  return text;
}

// The 52 lines a board writes for caller Jane Tester on COM1 with 60 minutes left. Every
// value is in the form the door writes it back, so a faithful write-back changes only
// the name (upper-cased by the game) and the minutes left.
inline std::vector<std::string> CallerDoorSys(const std::string& port = "COM1:") {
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

// The board's configuration with some of the game's 25 settings changed, each given by
// its item number (1..25) and its new value.
inline std::string BoardConfigWith(const std::vector<std::pair<int, std::string>>& items,
                                   const std::string& dropFilePath = "DOOR.SYS") {
  const std::string base = BoardConfig(dropFilePath);
  std::vector<std::string> lines;
  for (std::size_t from = 0, at; (at = base.find('\n', from)) != std::string::npos; from = at + 1) {
    lines.push_back(base.substr(from, at - from));
  }
  for (const auto& [item, value] : items) lines.at(4 + static_cast<std::size_t>(item) - 1) = value;
  std::string text;
  for (const auto& l : lines) text += l + "\n";
  return text;
}

// The same DOOR.SYS for another caller: only the name (line 10) differs.
inline std::vector<std::string> CallerDoorSysNamed(const std::string& name,
                                                   const std::string& port = "COM1:") {
  std::vector<std::string> lines = CallerDoorSys(port);
  lines[9] = name;
  return lines;
}

inline std::string JoinLines(const std::vector<std::string>& lines, const std::string& end) {
  std::string text;
  for (const auto& l : lines) text += l + end;
  return text;
}

// Splits at `end`; a last line without `end` counts, an empty tail does not.
inline std::vector<std::string> SplitLines(const std::string& text, const std::string& end) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from < text.size()) {
    const auto at = text.find(end, from);
    if (at == std::string::npos) {
      lines.push_back(text.substr(from));
      break;
    }
    lines.push_back(text.substr(from, at - from));
    from = at + end.size();
  }
  return lines;
}

// True when every line of `text` ends with CR LF and no bare LF or CR is left.
inline bool AllLinesEndCrLf(const std::string& text) {
  if (text.size() < 2 || text.substr(text.size() - 2) != "\r\n") return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
    if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) return false;
  }
  return true;
}

// The demo board's sources, beside this file's tree when the build does not say.
inline std::filesystem::path DemoBoardDir() {
#ifdef TRIVARCH_SOURCE_DIR
  return std::filesystem::path(TRIVARCH_SOURCE_DIR) / "demo";
#else
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "demo";
#endif
}

// A board directory with the configuration, an LF-ended DOOR.SYS (boards write both line
// ends; the door must read LF) and the demo board's title screens.
inline void SetUpBoard(const RunDir& dir, const std::string& port = "COM1:") {
  dir.Write("trivarch.cfg", BoardConfig());
  dir.Write("DOOR.SYS", JoinLines(CallerDoorSys(port), "\n"));
  const std::filesystem::path demo = DemoBoardDir();
  for (const char* screen : {"TRM.DAT", "TRMg.DAT", "TRF.DAT", "TRFg.DAT"}) {
    dir.CopyIn(demo / screen);
  }
}

// The command line and environment of a call on the given line.
inline DoorLaunch CallOn(LineKind line, const std::string& binary = TRIVARCH_BINARY) {
  DoorLaunch launch{.binary = binary,
                    .args = {"trivarch.cfg"},
                    .env = {{"TRIVARCH_CONSOLE", "none"}},
                    .line = line};
  if (line != LineKind::kComPty) launch.args.push_back("/FD");
  return launch;
}

// A new caller's way from the start to the main menu's prompt: the roster load, the
// board question, the title screen and the registration.
inline bool WalkToMenu(DoorProcess& door) {
  return door.Expect("Hold on a second while I get the other players") &&
         door.Expect("Are you Male or Female (M/F) ") && door.Send("M\r") &&
         door.Expect("Version 8.20") && door.Expect("Press any key to continue") &&
         door.Send(" ") && door.Expect("Welcome to Trivarch") &&
         door.Expect("Trivarch Main Menu") && door.Expect(kMenuPrompt);
}

}  // namespace trivarch::e2e
