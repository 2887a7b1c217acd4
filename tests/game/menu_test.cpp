// The game's start-up after the door is open and its main menu: the settings read
// from the configuration file, the ANSI warning, the board choice and title, the
// once-per-day rule, the menu lines, a bank with nothing to ask, and the way out.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "game/game_fixture.h"
#include "tests/support/case_names.h"
#include "tests/support/config.h"
#include "tests/support/recording_renderer.h"

namespace trivarch {
namespace {

using testing::CaseName;
using testing::CentredRow;
using testing::GameTest;
using testing::kTestToday;
using testing::Occurrences;
using testing::PaddedRow;
using testing::RowsOf;
using testing::SplitLines;
using testing::TestDoor;

// Drives the game from start-up to the way out over a scripted remote call and checks what the
// caller received, the sysop's screen, the log and the stored records. The tests on MenuTest begin
// with a configuration file, a question bank and two title files in the board directory; a test
// then adjusts these, writes the roster, and schedules its keys before running StartUp, alone or
// followed by MainMenu. The key and menu-without-question tests skip start-up: they call Load and
// go straight to the menu. A result of -1 means the game code returned, 0 that it ended the call.
class MenuTest : public GameTest {
 protected:
  explicit MenuTest(std::vector<std::string> args = {"trivarch.cfg"})
      : GameTest(TestDoor::Call::kRemote, std::move(args)) {
    // These are defaults: a test that needs other contents writes the same file again before it
    // runs the game.
    WriteBank();
    WriteConfig();
    dir.Write("TRMg.DAT", "THE MALE BOARD\r\n");
    dir.Write("TRFg.DAT", "THE FEMALE BOARD\r\n");
  }

  // The test board's configuration with question entry off and `changes` on top.
  void WriteConfig(const testing::ConfigItems& changes = {}) {
    // The changes follow the default pair, so an item may be named twice. The full-menu test
    // passes 25 as "y" and gets the entry line, which needs the later pair to win.
    testing::ConfigItems items = {{25, "N"}};
    items.insert(items.end(), changes.begin(), changes.end());
    testing::WriteConfig(dir, items);
  }

  // The terminal answers the ANSI query (or not); the caller's keys arrive once the
  // query is over, since it throws away whatever came before.
  void Call(const std::string& keys, bool answersAnsi = true) {
    // The reply is a cursor position report for row 1, column 1, the way a terminal shows that it
    // understands ANSI. It has to arrive while the query is still waiting.
    if (answersAnsi) t.clock.After(100, [this] { t.line->Type("\x1b[1;1R"); });
    t.clock.After(5'000, [this, keys] { t.line->Type(keys); });
  }
  // Gives -1 when start-up returns to its caller and the exit code when it ends the call itself,
  // so a test can tell going on from hanging up.
  int StartUp(const std::string& keys, bool answersAnsi = true) {
    Call(keys, answersAnsi);
    return t.ExpectExit([&] { game.StartUp(); });
  }
  int StartUpAndMenu(const std::string& keys, bool answersAnsi = true) {
    Call(keys, answersAnsi);
    // Both steps share one exit check: if start-up ends the call, the menu does not run and its
    // exit code is the result.
    return t.ExpectExit([&] {
      game.StartUp();
      game.MainMenu();
    });
  }
};

TEST_F(MenuTest, TheFullMenuKeepsItsTrailingBlanksAndQuitClosesTheLog) {
  WriteConfig({{9, "y"}, {25, "y"}});  // points mode, question entry
  // The caller has the last place, and points are 500 * (4 - 4) + 1000 = 1000.
  WriteRoster(4, 4);                   // the caller has 1000 points
  std::string screen;
  // The keys from Call arrive at 5 seconds, so by 10 seconds start-up is past its pause and the
  // menu waits. The screen must be copied before Q is typed, since the way out draws over it.
  t.clock.After(10'000, [&] {
    screen = Screen();
    t.line->Type("Q\r");
  });
  EXPECT_EQ(StartUpAndMenu("x"), 0);

  // Each entry is padded to 46 columns, the length of the Q line. Seen() has the ANSI sequences
  // taken out, so the entries run on without line breaks. The blanks need this check, because on
  // the sysop's screen they look like an empty rest of the row.
  const std::string menu =
      "(P) - Play the Game or press ENTER            "
      "(R) - View the Ranking Pyramid                "
      "(S) - View the Players Scores                 "
      "(E) - Enter a new Question                    "
      "(Q) - Quit the game, return back to the System"
      "(H) - View the Help File                      "
      "What is your Choice  ->  ";
  const std::string seen = Seen();
  EXPECT_NE(seen.find(menu), std::string::npos) << seen;
  const std::vector<std::string> rows = RowsOf(screen);
  // RowsOf leaves index 0 empty, so an index here is the screen row itself. The title has 18
  // characters and starts at column (80 - 18) / 2 = 31.
  EXPECT_EQ(rows[6], CentredRow("Trivarch Main Menu"));
  EXPECT_EQ(rows[8], PaddedRow(20, "(P) - Play the Game or press ENTER"));
  EXPECT_EQ(rows[12], PaddedRow(20, "(Q) - Quit the game, return back to the System"));
  EXPECT_EQ(rows[13], PaddedRow(20, "(H) - View the Help File"));
  EXPECT_EQ(rows[14], std::string(80, ' '));  // one blank line under the last entry
  EXPECT_EQ(rows[15], PaddedRow(20, "What is your Choice  ->"));
  EXPECT_EQ(rows[18], CentredRow("You have  1000 points"));
  EXPECT_EQ(screen.find("You are in position"), std::string::npos);

  EXPECT_NE(seen.find("Trivarch - Version 8.20 "), std::string::npos);
  EXPECT_NE(seen.find("Thank you for using "), std::string::npos);
  const std::vector<std::string> log = SplitLines(Log());
  // Opening stars, the caller's line and closing stars: a call that goes straight from the menu to
  // Q adds nothing between them.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0], std::string(40, '*'));
  // The seconds are left open because the test clock moves on while start-up waits; the date and
  // the minute are fixed.
  EXPECT_TRUE(
      std::regex_match(log[1], std::regex("User: JOHN SMITH into door on 12-22-2026 10:00:\\d\\d")))
      << log[1];
  EXPECT_EQ(log[2], std::string(40, '*'));
  // The last line must be ended too, or the next call's first line would be joined to it.
  EXPECT_EQ(Log().substr(Log().size() - 2), "\r\n");
}

TEST_F(MenuTest, ThePyramidModeMenuHasNoScoresOrEntryLines) {
  WriteRoster(4, 4);
  std::string screen;
  t.clock.After(10'000, [&] {
    screen = Screen();
    t.line->Type("Q\r");
  });
  EXPECT_EQ(StartUpAndMenu("x"), 0);
  const std::string menu =
      "(P) - Play the Game or press ENTER            "
      "(R) - View the Ranking Pyramid                "
      "(Q) - Quit the game, return back to the System"
      "(H) - View the Help File                      "
      "What is your Choice  ->  ";
  EXPECT_NE(Seen().find(menu), std::string::npos);
  // With the S and E lines gone the entries close up: P, R, Q and H take rows 8 to 11, row 12 is
  // blank and the prompt moves from row 15 to row 13.
  EXPECT_EQ(RowsOf(screen)[13], PaddedRow(20, "What is your Choice  ->"));
  EXPECT_EQ(screen.find("points"), std::string::npos);
}

TEST_F(MenuTest, ACallerWhoPlayedTodaySeesThePyramidAndAMenuWithoutPlay) {
  WriteRoster(4, 4);
  PlayerRecord me = Stored(4);
  // The stored date equals today's stamp, which is what marks the day as used.
  me.lastPlayed = kTestToday;
  StoreRecord(me);
  std::string screen;
  // At this moment the refusal is on the screen and waits at its pause; the menu has not been
  // drawn yet.
  t.clock.After(10'000, [&] {
    screen = Screen();
    t.line->Type(
        "\r"
        "\r"
        "P\r"
        "Q\r");  // the pause; then Enter and P only show the menu again
  });
  EXPECT_EQ(StartUpAndMenu("x"), 0);
  const std::vector<std::string> rows = RowsOf(screen);
  EXPECT_EQ(rows[16], CentredRow("Sorry but you have had your chance to play today"));
  EXPECT_EQ(rows[18], CentredRow("Try again tomorrow!"));
  const std::string seen = Seen();
  EXPECT_EQ(Occurrences(seen, "Sorry but you have had your chance to play today"), 1);
  // Once after the pause, once after Enter and once after P; Q then ends the call. The refusal
  // itself is not repeated for Enter or P.
  EXPECT_EQ(Occurrences(seen, "Trivarch Main Menu"), 3);
  EXPECT_EQ(seen.find("Play the Game"), std::string::npos);
  EXPECT_NE(Log().find("User was already on today\r\n"), std::string::npos);
  EXPECT_EQ(Log().find("User elected to play"), std::string::npos);
  // The flag is set although no game was played in this call: it also stands for a day used up
  // earlier.
  EXPECT_TRUE(game.call.PlayedThisCall);
}

TEST_F(MenuTest, TheSysopWithUnlimitedPlayIsNeverStoppedByTheDay) {
  WriteConfig({{22, "y"}});
  WriteRoster(4, 4);
  PlayerRecord me = Stored(4);
  // The same stored date stops an ordinary caller in the test above, so the sysop's way past it
  // comes from the setting and the sysop flag.
  me.lastPlayed = kTestToday;
  StoreRecord(me);
  t.door.caller.IsSysopUser = 1;
  t.clock.After(10'000, [&] { t.line->Type("Q\r"); });
  EXPECT_EQ(StartUpAndMenu("x"), 0);
  EXPECT_EQ(Seen().find("Sorry but you have had your chance"), std::string::npos);
  EXPECT_NE(Seen().find("Play the Game"), std::string::npos);
}

class ForcedAnsiTest : public MenuTest {
 protected:
  ForcedAnsiTest() : MenuTest({"trivarch.cfg", "/NA"}) {}
};

TEST_F(ForcedAnsiTest, NaForcesAnsiOnWithANoteForTheSysopOnly) {
  WriteRoster(4, 4);
  // The drop to no ANSI and the missing reply to the query leave the switch as the one thing that
  // can turn ANSI on.
  t.door.caller.AnsiInUse = 0;
  testing::RecordingRenderer sysopsTerminal;
  // The renderer remembers what was drawn, so the note is found even if a later screen has
  // replaced it by the time start-up returns.
  t.console.AttachRenderer(&sysopsTerminal);
  EXPECT_EQ(StartUp("x", /*answersAnsi=*/false), -1);
  EXPECT_NE(t.door.caller.AnsiInUse, 0);
  EXPECT_TRUE(sysopsTerminal.EverShowed("ANSI forced on!"));
  EXPECT_EQ(Seen().find("ANSI forced on!"), std::string::npos);
  EXPECT_EQ(Seen().find("This DOOR utilizies ANSI graphics"), std::string::npos);
}

// One reply to the question whether to go on without ANSI, and whether it must end the call.
struct Warning {
  const char* name;
  const char* reply;
  bool endsTheCall;
  friend void PrintTo(const Warning& w, std::ostream* os) { *os << w.name; }
};

class AnsiWarningTest : public MenuTest, public ::testing::WithParamInterface<Warning> {};

TEST_P(AnsiWarningTest, OnlyNInAnyCaseDeclines) {
  const Warning& w = GetParam();
  WriteRoster(4, 4);
  t.door.caller.AnsiInUse = 0;
  // The "x" answers the pause that follows when the caller goes on; after a refusal the call is
  // over before it is needed.
  const int code = StartUp(std::string(w.reply) + "\r" + "x", /*answersAnsi=*/false);
  const std::string seen = Seen();
  EXPECT_NE(seen.find("This DOOR utilizies ANSI graphics and I detect that you are not\r\n"
                      "currently using ANSI graphics. You have a choice to continue or return\r\n"
                      "return back to the system.\r\n"
                      "Do you wish to continue ? (Y/n) -> "),
            std::string::npos)
      << seen;
  // The missing log shows that the question comes before the log is opened: a caller who declines
  // leaves no trace on the board.
  if (w.endsTheCall) {
    EXPECT_EQ(code, 0);
    EXPECT_NE(seen.find("Thank you for using "), std::string::npos);
    EXPECT_FALSE(dir.Exists("trva.log")) << "no game file is touched";
    EXPECT_EQ(seen.find("Hold on a second"), std::string::npos);
  } else {
    EXPECT_EQ(code, -1);
    EXPECT_TRUE(dir.Exists("trva.log"));
    EXPECT_NE(seen.find("Press any key to continue"), std::string::npos);
  }
}

// "NO" goes on because the whole reply is compared, not its first letter; a bare Enter takes the
// default, yes.
INSTANTIATE_TEST_SUITE_P(Replies, AnsiWarningTest,
                         ::testing::Values(Warning{"LowerN", "n", true},
                                           Warning{"UpperN", "N", true},
                                           Warning{"WordNo", "NO", false},
                                           Warning{"Enter", "", false},
                                           Warning{"LowerY", "y", false}),
                         CaseName());

// One reply to the sex question, the letter that must be stored for it and the title that must
// follow.
struct Board {
  const char* name;
  const char* reply;
  const char* sex;
  const char* title;
  friend void PrintTo(const Board& b, std::ostream* os) { *os << b.name; }
};

class BoardTest : public MenuTest, public ::testing::WithParamInterface<Board> {};

TEST_P(BoardTest, ANewCallerIsAskedAndOnlyFCountsAsFemale) {
  const Board& b = GetParam();
  // No place is 0, so all four records are ANN's and record 5 is the first free one, where the new
  // caller must land.
  WriteRoster(0, 4);  // the caller is not in the roster yet
  EXPECT_EQ(StartUp(std::string(b.reply) + "\r" + "x"), -1);
  EXPECT_NE(Seen().find("Are you Male or Female (M/F) "), std::string::npos);
  const PlayerRecord stored = Stored(5);
  EXPECT_EQ(stored.fullName, "JOHN SMITH");
  EXPECT_EQ(stored.sex, b.sex);
  EXPECT_NE(Seen().find(b.title), std::string::npos);
  EXPECT_NE(Seen().find("Welcome to Trivarch"), std::string::npos);
}

// The whole reply must be F in either case: "female" begins with f and still counts as male, as
// does an empty reply.
INSTANTIATE_TEST_SUITE_P(Replies, BoardTest,
                         ::testing::Values(Board{"LowerF", "f", "F", "THE FEMALE BOARD"},
                                           Board{"UpperF", "F", "F", "THE FEMALE BOARD"},
                                           Board{"OtherLetter", "W", "M", "THE MALE BOARD"},
                                           Board{"Enter", "", "M", "THE MALE BOARD"},
                                           Board{"WordFemale", "female", "M", "THE MALE BOARD"}),
                         CaseName());

TEST_F(MenuTest, AStoredSexIsNeverAskedAndPicksTheTitle) {
  WriteRoster(4, 4);
  PlayerRecord me = Stored(4);
  // WriteRoster stores the caller as M, so the female title can come only from this change. No
  // reply is typed for the question, just the key for the pause.
  me.sex = "F";
  StoreRecord(me);
  EXPECT_EQ(StartUp("x"), -1);
  EXPECT_EQ(Seen().find("Are you Male or Female"), std::string::npos);
  EXPECT_NE(Seen().find("THE FEMALE BOARD"), std::string::npos);
  EXPECT_EQ(Seen().find("THE MALE BOARD"), std::string::npos);
}

TEST_F(MenuTest, ADropFileNameWithATrailingBlankFindsItsRecord) {
  WriteRoster(4, 4);
  // The roster holds JOHN SMITH, so the name must lose its trailing blank and its lower case
  // before the search. Otherwise the caller would be taken for new and given record 5.
  t.door.caller.UserName = "John Smith ";
  t.door.caller.FirstName = "John";
  EXPECT_EQ(StartUp("x"), -1);
  EXPECT_FALSE(game.roster.state.isNewPlayer);
  EXPECT_EQ(game.roster.CurrentPlayer.recordNumber, 4);
  EXPECT_EQ(Seen().find("Welcome to Trivarch"), std::string::npos);
  EXPECT_TRUE(Stored(5).isFree()) << "no second record for the same caller";
}

// A new board has no bulletins until someone plays: start-up builds them when the
// pyramid bulletin is missing, and leaves them alone when it is there.
TEST_F(MenuTest, MissingBulletinsAreBuiltAtStartUp) {
  WriteRoster(4, 4);
  EXPECT_EQ(StartUp("x"), -1);
  EXPECT_NE(dir.Read("PYRAMID.TXT").find("PLACE1"), std::string::npos);
  // Start-up takes file names from the configuration, so the ANSI bulletin is PYRAMID.ANS here and
  // not the PYRAMIDG.TXT that the fixture sets.
  EXPECT_NE(dir.Read("PYRAMID.ANS").find("PLACE1"), std::string::npos);
}

TEST_F(MenuTest, BulletinsThatAreThereAreLeftAlone) {
  WriteRoster(4, 4);
  // Just the plain pyramid is written and the other bulletins stay missing, yet nothing is built:
  // this one file decides.
  dir.Write("PYRAMID.TXT", "OLD\r\n");
  EXPECT_EQ(StartUp("x"), -1);
  EXPECT_EQ(dir.Read("PYRAMID.TXT"), "OLD\r\n");
  EXPECT_EQ(Seen().find("Please wait while I build the Bulletin!"), std::string::npos);
}

TEST_F(MenuTest, GuessCountsBelowOneAndZeroMinutesBecomeThree) {
  // Item 8 is the number of guesses and item 10 the minutes for each; item 2 names the roster in
  // lower case and must come back in capitals, matching the file that WriteRoster has just
  // written.
  WriteConfig({{2, "players.dat"}, {8, "-1"}, {10, "0"}});
  WriteRoster(4, 4);
  EXPECT_EQ(StartUp("x"), -1);
  EXPECT_EQ(game.settings.Chances, 3);
  EXPECT_EQ(game.settings.MinutesPerGuess, 3);
  EXPECT_EQ(game.settings.RosterFile, "PLAYERS.DAT");
}

// R, S and H show their file on a cleared screen with a pause after it, then the menu
// again; the bulletins in the caller's kind of screen, S only in points mode, built
// from the roster as it stands.
struct MenuKey {
  const char* name;
  const char* key;
  bool ansi, points;
  const char* file;  // the file the key should show; empty: none
  friend void PrintTo(const MenuKey& k, std::ostream* os) { *os << k.name; }
};

// Built on GameTest, without a configuration file or start-up, so the bulletin names are those the
// fixture sets.
class MenuKeyTest : public GameTest, public ::testing::WithParamInterface<MenuKey> {};

TEST_P(MenuKeyTest, ShowsItsFileThenTheMenu) {
  const MenuKey& k = GetParam();
  const char* files[] = {"PYRAMIDG.TXT", "PYRAMID.TXT", "STANDNGG.TXT", "STANDING.TXT", "trva.hlp"};
  // Each file starts with a marker naming it, so the text received tells which file was shown and
  // whether it was the old contents.
  for (const char* file : files) dir.Write(file, std::string("CONTENT OF ") + file + "\r\n");
  game.settings.PointsMode = k.points;
  t.door.caller.SetAnsiInUse(k.ansi);
  WriteRoster(3, 4);
  Load();
  const bool shows = *k.file != '\0';
  // The middle Enter ends the pause after a file. When no file is shown it must be left out,
  // because Enter at the menu would start a game.
  EXPECT_EQ(Menu(std::string(k.key) + "\r" + (shows ? "\r" : "") + "Q\r"), 0);
  EXPECT_FALSE(KeysLeft());
  const std::string seen = Seen();
  // A bulletin is built again from the roster before it is shown: what was there
  // before never reaches the caller.
  const bool help = std::string(k.file) == "trva.hlp";
  for (const char* file : files) {
    const bool shown = seen.find(std::string("CONTENT OF ") + file) != std::string::npos;
    // The old marker may appear for the help file alone, since help is shown as it stands on disk.
    EXPECT_EQ(shown, help && std::string(file) == k.file) << file;
  }
  if (shows && !help) {
    // The file on disk must have been replaced as well, which rules out the old bulletin merely
    // being skipped.
    EXPECT_EQ(dir.Read(k.file).find("CONTENT OF"), std::string::npos);
  }
  EXPECT_EQ(Occurrences(seen, "Trivarch Main Menu"), 2);
  EXPECT_EQ(seen.find("Press (ENTER) to Continue") != std::string::npos, shows);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MenuKeyTest,
    ::testing::Values(MenuKey{"PyramidAnsi", "R", true, false, "PYRAMIDG.TXT"},
                      MenuKey{"PyramidPlain", "R", false, false, "PYRAMID.TXT"},
                      MenuKey{"StandingsAnsi", "S", true, true, "STANDNGG.TXT"},
                      MenuKey{"StandingsPlain", "S", false, true, "STANDING.TXT"},
                      MenuKey{"StandingsWithoutPoints", "S", true, false, ""},
                      MenuKey{"Help", "H", true, false, "trva.hlp"},
                      MenuKey{"HelpInLowerCase", "h", false, false, "trva.hlp"}),
    CaseName());

// Enter on the menu plays, Enter again after the message, then the menu is back with
// P still offered, and Q ends the call.
class NoQuestionTest : public MenuTest {
 protected:
  // The caller of this method first removes or empties the question file; the roster and the log
  // are set up here.
  void PlayWithNothingToAsk() {
    WriteRoster(3, 4);
    Load();
    EXPECT_EQ(Menu("\r"
                   "\r"
                   "Q\r"),
              0);
    EXPECT_FALSE(KeysLeft());
    const std::string seen = Seen();
    EXPECT_NE(seen.find("Sorry, no question can be asked right now."), std::string::npos);
    // P is offered again after the failed attempt, so the day has not been marked as used.
    EXPECT_EQ(Occurrences(seen, "Play the Game"), 2);
    // The question is looked for before the list of places, so the caller does not pick a defender
    // for a game that cannot be played.
    EXPECT_EQ(seen.find("Who do you wish to challenge?"), std::string::npos);
    EXPECT_EQ(Stored(3).lastPlayed, "000000");
    EXPECT_FALSE(game.call.PlayedThisCall);
    EXPECT_NE(dir.Read("TESSEL.ERR").find("ERROR #"), std::string::npos) << "the sysop's error log";
  }
};

TEST_F(NoQuestionTest, AMissingQuestionFileLeavesTheDayUnused) {
  std::filesystem::remove(dir / "QUESTION.DAT");
  PlayWithNothingToAsk();
  // Looking for a question must not create the missing file as a side effect.
  EXPECT_FALSE(dir.Exists("QUESTION.DAT"));
}

TEST_F(NoQuestionTest, AnEmptyQuestionFileLeavesTheDayUnused) {
  // The file exists but holds no questions, a different case from a missing file with the same
  // outcome for the caller.
  WriteBank({});
  PlayWithNothingToAsk();
}

}  // namespace
}  // namespace trivarch
