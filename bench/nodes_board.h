// The board the many-node benchmarks play on: a question bank that never wraps within a
// run, a full pyramid of seeded players (so every caller, registered below it, has
// someone to challenge), free records for the callers, and a DOOR.SYS per node naming
// that node's caller as the sysop (record 1: unlimited plays a day).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos_files.h"
#include "records/bulletins.h"
#include "records/player_record.h"
#include "records/pyramid_label.h"
#include "records/question_record.h"
#include "tests/support/board.h"
#include "tests/support/config.h"
#include "tests/support/text.h"

namespace trivarch::testing {

inline constexpr int kNodesBoardQuestions = 5000;
inline constexpr int kNodesBoardSeededPlayers = 28;

// The seeded players' points: far above what a caller wins in a run, and apart by
// amounts that no number of 500s bridges, so in points mode no caller reaches the top and
// the top two never tie (a tie gives the top player a bonus game this caller would not
// play).
inline int32 SeededPoints(int n) { return (kNodesBoardSeededPlayers + 1 - n) * 1000 + n; }

inline void SetUpNodesBoard(const TempDir& dir, int nodes, bool pointsMode) {
  SetUpBoard(dir);
  WriteConfig(dir, {{9, pointsMode ? "Y" : "N"},
                    {12, "N"},
                    {13, "N"},
                    {17, "N"},
                    {22, "Y"}});  // the sysop plays as often as they like: every caller is one
  std::string bank = EncodeQuestionHeader(kNodesBoardQuestions + 1);
  for (int q = 2; q <= kNodesBoardQuestions + 1; ++q)
    bank += EncodeQuestionRecord({"QUESTION " + std::to_string(q), "YES", "PREVIOUS RELEASE"});
  dir.Write("QUESTION.DAT", bank);
  std::string roster;
  for (int n = 1; n <= kNodesBoardSeededPlayers + 500; ++n) {
    PlayerRecord r = FreePlayerRecord(n);
    if (n <= kNodesBoardSeededPlayers) {
      r.firstName = "SEED";
      r.lastName = "N" + std::to_string(n);
      r.fullName = r.firstName + " " + r.lastName;
      r.place = n;
      r.points = SeededPoints(n);
      r.sex = "M";
    }
    roster += EncodePlayerRecord(r);
  }
  dir.Write("PLAYERS.DAT", roster);
  for (int n = 1; n <= nodes; ++n) {
    std::vector<std::string> lines = CallerDoorSysNamed("NODE" + std::to_string(n) + " CALLER");
    lines[25] = "1";  // user record 1: the sysop, unlimited plays a day
    std::filesystem::create_directories(dir / ("node" + std::to_string(n)));
    dir.Write("node" + std::to_string(n) + "/DOOR.SYS", JoinLines(lines, "\n") + "\n");
  }
}

// The board's roster as the benchmarks check it after a run: every player with their
// record number, how many of places 1 to N (N players) are not held exactly once, and
// whether the plain pyramid bulletin shows the pyramid the roster holds.
struct BoardRoster {
  std::vector<std::pair<std::int64_t, PlayerRecord>> players;
  int placeViolations = 0;
  bool pyramidBulletinMatches = false;
};

inline BoardRoster ReadBoardRoster(const TempDir& dir) {
  BoardRoster board;
  RecordFile file(dir / "PLAYERS.DAT", kPlayerRecordSize, RecordFile::Mode::kRead, 0);
  std::map<int, int> onPlace;
  std::array<PlayerRecord, 29> atPlace{};
  for (int p = 0; p <= 28; ++p) atPlace[p] = EmptyTableEntry();
  for (std::int64_t n = 1; n <= file.Count(); ++n) {
    PlayerRecord r = DecodePlayerRecord(file.Read(n));
    if (r.isFree()) continue;
    ++onPlace[r.place];
    if (r.place >= 1 && r.place <= 28) atPlace[r.place] = r;
    board.players.emplace_back(n, std::move(r));
  }
  for (int p = 1; p <= static_cast<int>(board.players.size()); ++p)
    if (onPlace[p] != 1) ++board.placeViolations;
  PyramidLabels labels;
  for (int p = 1; p <= 28; ++p) labels[p] = CellLabel(atPlace[p], false);
  board.pyramidBulletinMatches =
      ReadTextLines(dir / "PYRAMID.TXT", 0) == PlainPyramidLines(labels, atPlace[1].sex == "F");
  return board;
}

}  // namespace trivarch::testing
