// Choosing whom to challenge: the places offered and what they are worth, the typed
// choice as a rounded number, Q back to the menu, the player at the top with and
// without a bonus game, and the log lines of the choice.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/game_fixture.h"
#include "tests/support/case_names.h"

namespace trivarch {
namespace {

using testing::CaseName;
using testing::GameTest;
using testing::kTestToday;
using testing::Occurrences;
using testing::PaddedRow;
using testing::RowsOf;
using testing::SplitLines;

// Choice, rules, the right answer, the congratulations.
std::string ChallengeAndWin(const std::string& choice) { return choice + "\r\r" + "PARIS\r\r"; }

std::string Padded30(std::string name) {
  name.resize(30, ' ');
  return name;
}

class ChallengeTest : public GameTest {
 protected:
  ChallengeTest() { WriteBank(); }
};

TEST_F(ChallengeTest, TheListShowsThePlacesOfferedWithTheirPoints) {
  struct Case {
    const char* what;
    bool points;
    int place, players;
    std::vector<std::string> rows;  // from row 17
  };
  const std::vector<Case> cases = {
      {"place 4",
       true,
       4,
       6,
       {"You are in position   4", "Who do you wish to challenge?",
        // The value stands one column past the line's length with its mark-up
        // characters for the first place, two past it for the others.
        "  1 - ANN PLACE1  for 2500 points", "  2 - ANN PLACE2   for 2000 points",
        "  3 - ANN PLACE3   for 1500 points",
        "Enter the number that you wish to challenge or Q to quit -> "}},
      {"place 2 lists only place 1",
       true,
       2,
       6,
       {"You are in position   2", "Who do you wish to challenge?",
        "  1 - ANN PLACE1  for 2500 points",
        "Enter the number that you wish to challenge or Q to quit -> "}},
      {"place 3 lists places 1 and 2",
       false,
       3,
       6,
       {"You are in position   3", "Who do you wish to challenge?", "  1 - ANN PLACE1",
        "  2 - ANN PLACE2", "Enter the number that you wish to challenge or Q to quit -> "}},
      {"below the pyramid",
       false,
       40,
       40,
       {"You are in position   40", "Who do you wish to challenge?", " 26 - ANN PLACE26",
        " 27 - ANN PLACE27", " 28 - ANN PLACE28",
        "Enter the number that you wish to challenge or Q to quit -> "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(dir / "PLAYERS.DAT");
    game.settings.PointsMode = c.points;
    WriteRoster(c.place, c.players);
    Load();
    std::string screen;
    AtFirstWait("q\r", &screen);
    EXPECT_EQ(t.ExpectExit([&] { played = game.PlayGame(); }), -1);
    const std::vector<std::string> rows = RowsOf(screen);
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(rows[17 + i], PaddedRow(1, c.rows[i])) << "row " << 17 + i;
    }
    EXPECT_EQ(rows[17 + c.rows.size()], std::string(80, ' '));
  }
}

struct Choice {
  const char* name;
  const char* typed;
  int place, players;
  int defender;
  float stake;
  friend void PrintTo(const Choice& c, std::ostream* os) { *os << c.name; }
};

class ChoiceTest : public ChallengeTest, public ::testing::WithParamInterface<Choice> {};

TEST_P(ChoiceTest, ATypedChoiceIsRoundedAndRangeCheckedAgainstTheThreePlaces) {
  const Choice& c = GetParam();
  game.settings.PointsMode = true;
  WriteRoster(c.place, c.players);
  const int32 pointsBefore = Stored(c.place).points;
  Load();
  EXPECT_EQ(Play(ChallengeAndWin(c.typed)), -1);
  EXPECT_FALSE(KeysLeft());
  EXPECT_EQ(played.Defender, c.defender);
  EXPECT_FLOAT_EQ(game.call.PointsAtStake, c.stake);
  const PlayerRecord me = Stored(c.place);
  EXPECT_EQ(me.points, pointsBefore + static_cast<int32>(c.stake));
  EXPECT_EQ(me.lastPlayed, kTestToday);
  const std::string defender = c.defender == c.place ? "JOHN SMITH" : NameAt(c.defender);
  EXPECT_NE(Log().find("User challenged " + Padded30(defender) + "\r\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, ChoiceTest,
    ::testing::Values(Choice{"FirstOfThree", "1", 4, 6, 1, 2500},
                      Choice{"SecondOfThree", "2", 4, 6, 2, 2000},
                      Choice{"ThirdOfThree", "3", 4, 6, 3, 1500},
                      // Halves round to the even neighbour; the number ends at the first
                      // character that does not fit.
                      Choice{"HalfRoundsDownToEven", "2.5", 4, 6, 2, 2000},
                      Choice{"HalfRoundsUpToEven", "1.5", 4, 6, 2, 2000},
                      Choice{"LettersEndTheNumber", "27abc", 40, 40, 27, 2000},
                      Choice{"SecondPlaceChallengesTheTop", "1", 2, 6, 1, 2500},
                      Choice{"ThirdPlaceChallengesSecond", "2", 3, 6, 2, 2000}),
    CaseName());

TEST_F(ChallengeTest, NearTheTopOnlyTheListedPlacesCount) {
  // Place 2 lists only place 1 and place 3 lists 1 and 2: the caller's own place and the
  // one below are refused like any other place that is not offered.
  WriteRoster(2, 6);
  Load();
  EXPECT_EQ(Play("2\r\r"
                 "3\r\r" +
                 ChallengeAndWin("1")),
            -1);
  EXPECT_FALSE(KeysLeft());
  EXPECT_EQ(Occurrences(Seen(), "Invalid selection!!"), 2);
  EXPECT_EQ(played.Defender, 1);
}

TEST_F(ChallengeTest, AnInvalidChoiceRingsAndBuildsTheScreenAgain) {
  WriteRoster(9, 10);
  Load();
  // 5 is below the first place offered, 9 past the last, a word is 0.
  EXPECT_EQ(Play("5\r\r"
                 "9\r\r"
                 "abc\r\r" +
                 ChallengeAndWin("7")),
            -1);
  EXPECT_FALSE(KeysLeft());
  const std::string seen = Seen();
  EXPECT_EQ(Occurrences(seen, "Invalid selection!!"), 3);
  EXPECT_EQ(Occurrences(seen, "Who do you wish to challenge?"), 4);
  EXPECT_NE(seen.find("Invalid selection!!\a"), std::string::npos);
  EXPECT_EQ(played.Defender, 7);
  EXPECT_EQ(Occurrences(Log(), "User challenged "), 1);
  EXPECT_EQ(Occurrences(Log(), "Question: "), 1) << "the question drawn first is kept";
}

TEST_F(ChallengeTest, OnlyPlacesWithAPlayerAndNumbersInRangeCount) {
  // Place 4 stands empty (two nodes exchanged with the same player at once, say), and a
  // number too large for a place must not wrap round to one.
  WriteRoster(7, 7);
  PlayerRecord gone = Stored(4);
  gone.place = 0;
  StoreRecord(gone);
  Load();
  EXPECT_EQ(Play("4\r\r"
                 "4294967301\r\r" +
                 ChallengeAndWin("5")),
            -1);
  EXPECT_FALSE(KeysLeft());
  EXPECT_EQ(Occurrences(Seen(), "Invalid selection!!"), 2);
  EXPECT_EQ(played.Defender, 5);
}

TEST_F(ChallengeTest, ACallerWithoutAPlaceMayChallengeTheListedPlaceOne) {
  WriteRoster(3, 3);
  PlayerRecord me = Stored(3);
  me.place = 0;
  StoreRecord(me);
  Load();
  EXPECT_EQ(Play("2\r\r" + ChallengeAndWin("1")), -1);
  EXPECT_EQ(Occurrences(Seen(), "Invalid selection!!"), 1);
  EXPECT_EQ(played.Defender, 1);
}

// The menu acts only on what is typed at it: a last guess that reads like a menu key
// (Q to quit, H for help, R for the bulletin) is not taken as a choice once the play is over.
class LastGuessTest : public ChallengeTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LastGuessTest, IsNoMenuChoice) {
  game.settings.Chances = 1;
  WriteRoster(2, 4);
  Load();
  EXPECT_EQ(Menu("\r1\r\r" + std::string(GetParam()) + "\rQ\r"), 0);
  EXPECT_FALSE(KeysLeft());
  const std::string seen = Seen();
  EXPECT_EQ(Occurrences(seen, "Trivarch Main Menu"), 2);
  EXPECT_EQ(seen.find("File not found!"), std::string::npos) << "no help file was asked for";
}

INSTANTIATE_TEST_SUITE_P(MenuKeys, LastGuessTest, ::testing::Values("q", "h", "r"));

struct QuitKey {
  const char* name;
  const char* key;
  friend void PrintTo(const QuitKey& q, std::ostream* os) { *os << q.name; }
};

class QuitChallengeTest : public ChallengeTest, public ::testing::WithParamInterface<QuitKey> {};

// Enter on the menu plays; after Q or q at the challenge prompt the menu must come
// back with P still offered, and Q there ends the call.
TEST_P(QuitChallengeTest, ReturnsToTheMenuWithTheDayUnused) {
  WriteRoster(5, 6);
  Load();
  EXPECT_EQ(Menu("\r" + std::string(GetParam().key) + "\rQ\r"), 0);
  EXPECT_FALSE(KeysLeft());
  EXPECT_EQ(Stored(5).lastPlayed, "000000");
  EXPECT_FALSE(game.call.PlayedThisCall);
  EXPECT_EQ(Occurrences(Seen(), "Play the Game"), 2);
  EXPECT_EQ(Log().find("User challenged"), std::string::npos);
  EXPECT_EQ(Occurrences(Log(), "User elected to play"), 1);
}

INSTANTIATE_TEST_SUITE_P(Keys, QuitChallengeTest,
                         ::testing::Values(QuitKey{"UpperCaseQ", "Q"}, QuitKey{"LowerCaseQ", "q"}),
                         CaseName());

// The player at the top without a bonus: after Enter the game ends as if Q had been
// chosen on the menu.
class NoOneToChallengeTest : public ChallengeTest {
 protected:
  void PlayAtTheTop(bool newBoard) {
    if (newBoard) {
      Load();  // creates the roster file
      game.roster.CurrentPlayer.sex = "M";
      RegisterOnScreen(t.door.output(),
                       game.roster);  // the first player of a new board stands at the top
    } else {
      WriteRoster(1, 3);
      Load();
    }
    ASSERT_EQ(game.roster.CurrentPlayer.place, 1);
    std::string screen;
    AtFirstWait("\r", &screen);
    EXPECT_EQ(Menu("\r"), 0);
    EXPECT_NE(screen.find(PaddedRow(1, "There is no one to challenge") + "\n" +
                          PaddedRow(1, "You are allowed to play again later")),
              std::string::npos)
        << screen;
    EXPECT_NE(Seen().find("Trivarch - Version 8.20"), std::string::npos);
    EXPECT_EQ(SplitLines(Log()).back(), std::string(40, '*'));
    EXPECT_EQ(Stored(1).lastPlayed, "000000");
    EXPECT_EQ(Log().find("Question: "), std::string::npos);
  }
};

TEST_F(NoOneToChallengeTest, TheGameEndsAsQuit) {
  PlayAtTheTop(false);
  EXPECT_FALSE(dir.Exists("PYRAMID.TXT"));
}

TEST_F(NoOneToChallengeTest, OnANewBoardTheBulletinsAreBuiltFirst) {
  PlayAtTheTop(true);
  EXPECT_TRUE(dir.Exists("PYRAMID.TXT"));
  EXPECT_TRUE(dir.Exists("PYRAMIDG.TXT"));
}

TEST_F(ChallengeTest, TheTopPlayerPlaysForTheBonusWithNoDefender) {
  struct Case {
    const char* what;
    bool topPlayerBonus;
    bool tieAtTheTop;
  };
  for (const Case& c : {Case{"bonus on", true, false}, Case{"tie with place 2", false, true}}) {
    SCOPED_TRACE(c.what);
    for (const char* f : {"PLAYERS.DAT", "trva.log", "nextques.dat"})
      std::filesystem::remove(dir / f);
    t.fakeLine.ClearSent();
    game.settings.PointsMode = true;
    game.settings.TopPlayerBonus = c.topPlayerBonus;
    game.settings.BonusPoints = 1000;
    WriteRoster(1, 3);  // 2000, 1500, 1000 points
    if (c.tieAtTheTop) {
      PlayerRecord second = Stored(2);
      second.points = 2000;
      StoreRecord(second);
    }
    Load();
    ASSERT_EQ(game.roster.CurrentPlayer.place, 1);
    EXPECT_EQ(Play("\r"
                   "\r"
                   "PARIS\r"
                   "\r"),
              -1);
    EXPECT_FALSE(KeysLeft());
    const std::string seen = Seen();
    EXPECT_NE(seen.find("There is no one to challenge!"), std::string::npos);
    EXPECT_NE(seen.find("But you still may win  1000 extra points"), std::string::npos);
    EXPECT_EQ(seen.find("Who do you wish to challenge?"), std::string::npos);
    EXPECT_EQ(played.Defender, 0);
    EXPECT_TRUE(game.settings.TopPlayerBonus);
    EXPECT_EQ(Stored(1).points, 3000);
    EXPECT_EQ(Stored(1).lastPlayed, kTestToday);
    EXPECT_EQ(Log().find("User challenged"), std::string::npos);
  }
}

// The carrier drops while the caller thinks over the first guess.
class BreakOffTest : public ChallengeTest {
 protected:
  std::string DayAfterBreakingOff(int place, const std::string& keysToTheGuess) {
    game.settings.PointsMode = true;
    game.settings.TopPlayerBonus = true;
    game.settings.BonusPoints = 1000;
    WriteRoster(place, 6);
    Load();
    t.clock.After(5'000, [this] { t.fakeLine.DropCarrier(); });
    EXPECT_EQ(Play(keysToTheGuess), 0);
    EXPECT_NE(Seen().find("Your Answer: "), std::string::npos);
    return Stored(place).lastPlayed;
  }
};

TEST_F(BreakOffTest, AChosenDefenderHasUsedTheDay) {
  EXPECT_EQ(DayAfterBreakingOff(4, "2\r\r"), kTestToday);
}

TEST_F(BreakOffTest, TheBonusGameHasNotUsedTheDay) {
  EXPECT_EQ(DayAfterBreakingOff(1, "\r\r"), "000000");
}

TEST_F(ChallengeTest, TheHeadingAndTheLogLinesOfAChoice) {
  WriteRoster(9, 10);
  PlayerRecord me = Stored(9);
  me.timesChallenged = 2;
  me.timesLost = 1;
  StoreRecord(me);
  Load();
  EXPECT_EQ(Play(ChallengeAndWin("6")), -1);
  const std::string seen = Seen();
  EXPECT_NE(seen.find("You have been challenged  2 times and have lost  1 times"),
            std::string::npos);
  EXPECT_GE(t.clock.waitedMs(), 2900) << "a pause of three seconds follows";
  EXPECT_NE(seen.find("You have challenged " + Padded30("ANN PLACE6")), std::string::npos);
  const std::vector<std::string> log = SplitLines(Log());
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[0], "User elected to play");
  EXPECT_EQ(log[1], "User challenged " + Padded30("ANN PLACE6"));
  EXPECT_EQ(log[2], "Question: WHAT IS THE CAPITAL OF FRANCE");
}

}  // namespace
}  // namespace trivarch
