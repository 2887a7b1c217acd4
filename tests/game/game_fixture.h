// A game over a remote test door, started in a fresh directory that is its board
// directory too (the game's files are relative to it): a roster of players whose record numbers are
// their places, a small question bank, the settings set on the Game directly, and readers for what
// the caller received, the sysop's screen, the log and the stored records.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/roster_screens.h"
#include "platform/dos_files.h"
#include "records/player_record.h"
#include "records/question_record.h"
#include "records/roster.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_door.h"
#include "tests/support/text.h"
#include "tools/question_csv.h"

namespace trivarch::testing {

// The rows of a screen as Screen() gives it; rows[1] is row 1.
inline std::vector<std::string> RowsOf(const std::string& screen) {
  std::vector<std::string> rows(1);
  for (std::size_t from = 0, end; (end = screen.find('\n', from)) != std::string::npos;
       from = end + 1)
    rows.push_back(screen.substr(from, end - from));
  return rows;
}

inline constexpr const char* kTestToday = "261222";  // TestTime's date as yymmdd

class GameTest : public ::testing::Test {
 protected:
  explicit GameTest(TestDoor::Call call = TestDoor::Call::kRemote,
                    std::vector<std::string> args = {"trivarch.cfg"})
      : t(call, std::move(args), TestTime(), BoardDirectory(dir.path())) {
    GameSettings& s = game.settings;
    s.BoardDir = BoardDirectory(dir.path());
    s.RosterFile = "PLAYERS.DAT";
    s.PyramidBulletin = "PYRAMID.TXT";
    s.PyramidBulletinAnsi = "PYRAMIDG.TXT";
    s.StandingsBulletin = "STANDING.TXT";
    s.StandingsBulletinAnsi = "STANDNGG.TXT";
    s.LogActivity = true;
    s.Chances = 3;
    s.PointsMode = false;
    s.MinutesPerGuess = 1;
    s.TopPlayerBonus = false;
    s.QuestionFile = "QUESTION.DAT";
    s.NewQuestionFile = "NEWQUES.DAT";
    game.call.TodayStamp = kTestToday;
    t.door.state.SysopFirst = "Grace";
    t.door.state.SysopLast = "Hopper";
    t.door.state.SysopName = "Grace Hopper";
  }

  // Record n holds place n; the caller JOHN SMITH is at `callerPlace`, everyone else
  // "ANN PLACEn". Points fall with the place (500 apart, the last one 1000), so the
  // points order and the places agree.
  static PlayerRecord Player(int place, int players) {
    PlayerRecord r;
    r.recordNumber = place;
    r.firstName = "ANN";
    r.lastName = "PLACE" + std::to_string(place);
    r.fullName = r.firstName + " " + r.lastName;
    r.lastPlayed = "000000";
    r.place = place;
    r.points = 500 * (players - place) + 1000;
    r.sex = "F";
    return r;
  }
  static std::string NameAt(int place) { return "ANN PLACE" + std::to_string(place); }

  void WriteRoster(int callerPlace, int players, int freeRecords = 20) {
    std::vector<PlayerRecord> records;
    for (int place = 1; place <= players; ++place) {
      PlayerRecord r = Player(place, players);
      if (place == callerPlace) {
        r.firstName = "JOHN";
        r.lastName = "SMITH";
        r.fullName = "JOHN SMITH";
        r.sex = "M";
      }
      records.push_back(r);
    }
    WriteRecords(records, freeRecords);
  }
  void WriteRecords(const std::vector<PlayerRecord>& records, int freeRecords = 20) {
    RecordFile file(game.roster.FilePath(), kPlayerRecordSize, RecordFile::Mode::kReadWriteCreate,
                    0);
    int n = 0;
    for (const PlayerRecord& r : records) file.Write(++n, EncodePlayerRecord(r));
    for (int i = 0; i < freeRecords; ++i) {
      ++n;
      file.Write(n, EncodePlayerRecord(FreePlayerRecord(n)));
    }
  }
  void StoreRecord(const PlayerRecord& r) {
    RecordFile file(game.roster.FilePath(), kPlayerRecordSize, RecordFile::Mode::kReadWrite, 0);
    file.Write(r.recordNumber, EncodePlayerRecord(r));
  }
  PlayerRecord Stored(int n) {
    RecordFile file(game.roster.FilePath(), kPlayerRecordSize, RecordFile::Mode::kRead, 0);
    return DecodePlayerRecord(file.Read(n));
  }

  static inline const std::vector<QuestionRecord> kBank = {
      {"WHAT IS THE CAPITAL OF FRANCE", "PARIS", "MARY JONES"},
      {"IN WHICH YEAR DID COLUMBUS SAIL", "1492", ""},
      {"WHICH CITY NEVER SLEEPS", "NEW YORK", ""},
  };
  void WriteBank(const std::vector<QuestionRecord>& questions = kBank) {
    dir.Write("QUESTION.DAT", BuildQuestionFile(questions));
  }

  // What start-up leaves for the play: the log on, the roster loaded.
  void Load() {
    game.log.Open(game.settings.BoardDir);
    LoadRosterOnScreen(t.door.output(), game.roster);
  }

  // Types `keys` up front and runs one challenge; -1 when it returns, else the exit code.
  // What the challenge left is in `played`.
  int Play(const std::string& keys) {
    t.line->Type(keys);
    return t.ExpectExit([&] { played = game.PlayGame(); });
  }
  int Menu(const std::string& keys) {
    t.line->Type(keys);
    return t.ExpectExit([&] { game.MainMenu(); });
  }
  // At the first moment the game waits for a key: keep the sysop's screen, then type.
  void AtFirstWait(const std::string& keys, std::string* screen, std::int64_t ms = 1000) {
    t.clock.After(ms, [this, keys, screen] {
      if (screen) *screen = Screen();
      t.line->Type(keys);
    });
  }

  std::string Seen() const { return WithoutAnsi(t.fakeLine.sent()); }
  std::string Screen() const {
    std::string text;
    for (int row = 1; row <= 25; ++row) text += t.console.RowText(row) + "\n";
    return text;
  }
  std::string Row(int row) const { return t.console.RowText(row); }
  std::string Log() const { return dir.Read("trva.log"); }
  bool KeysLeft() { return t.fakeLine.CharsWaiting(); }

  TempDir dir;
  TestDoor t;
  Game game{t.door};
  Challenge played;
};

inline std::string PaddedRow(int col, const std::string& text) {
  std::string row = std::string(col - 1, ' ') + text;
  row.resize(80, ' ');
  return row;
}

// The 80-column row a centred text fills, as the sysop's screen holds it: the text
// starts at column (80 - length) div 2.
inline std::string CentredRow(const std::string& text) {
  const int s = 80 - static_cast<int>(text.size());
  return PaddedRow(s < 2 ? 1 : s / 2, text);
}

}  // namespace trivarch::testing
