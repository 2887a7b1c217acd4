// The game's settings as a sysop writes them, and the number and date texts.
#include "settings/settings.h"

#include <gtest/gtest.h>

namespace trivarch {
namespace {

GameSettings Read(const std::string& text, bool colour = true) {
  TextReader reader(text);
  return ReadGameSettings(reader, colour);
}

TEST(SettingsTest, AShortSectionKeepsInitialValuesAndGetsTheDefaults) {
  GameSettings s = Read("Board\r\nplayers.dat\r\npyr.txt\r\npyr.ans\r\n");
  EXPECT_EQ(s.RosterFile, "PLAYERS.DAT");
  EXPECT_EQ(s.PyramidBulletinAnsi, "PYR.ANS");
  EXPECT_EQ(s.StandingsBulletin, "MISSING");
  EXPECT_EQ(s.StandingsBulletinAnsi, "MISSINGG");
  ApplyGuessLimits(s);
  EXPECT_EQ(s.Chances, 3);
  EXPECT_EQ(s.MinutesPerGuess, 3);
}

TEST(SettingsTest, AllTwentyFiveItemsInOrder) {
  GameSettings s = Read(
      "x\nr.dat\np.txt\np.ans\ns.txt\ns.ans\ny\n11\ny\n10\nn\ny\ny\ny\ny\n1000.5\ny\n250\nn\n"
      "q.dat\nnew.txt\ny\ny\n12\ny\n");
  EXPECT_TRUE(s.LogActivity);
  EXPECT_TRUE(s.PointsMode);
  EXPECT_TRUE(s.TopPlayerBonus);
  EXPECT_FLOAT_EQ(s.BonusPoints, 1000.5f);
  EXPECT_FLOAT_EQ(s.StakeDecrement, 250.0f);
  EXPECT_EQ(s.QuestionFile, "Q.DAT");
  EXPECT_EQ(s.NewQuestionFile, "NEW.TXT");
  EXPECT_EQ(s.ScreenBackground, 0);  // above 9
  EXPECT_TRUE(s.AllowEntry);
  ApplyGuessLimits(s);
  EXPECT_EQ(s.Chances, 3);           // 11 is above the limit
  EXPECT_EQ(s.MinutesPerGuess, 10);  // 10 stays
}

TEST(SettingsTest, AYesNoItemIsOnOnlyForYInEitherCase) {
  struct Case {
    const char* item;
    bool on;
  };
  for (const Case& c : {Case{"Y", true}, Case{"y", true}, Case{"  y  ", true}, Case{"YES", false},
                        Case{"N", false}, Case{"", false}, Case{"1", false}}) {
    SCOPED_TRACE(c.item);
    EXPECT_EQ(Read(std::string("x\nr\np\np\ns\ns\n") + c.item + "\n").LogActivity, c.on);
  }
}

TEST(SettingsTest, QuotedItemsHoldCommasAndBlanksAreDropped) {
  GameSettings s = Read("\"My board, the best\"\n  \"C:\\GAME\\PLAYERS,1.DAT\"  \n");
  EXPECT_EQ(s.RosterFile, "C:\\GAME\\PLAYERS,1.DAT");
}

TEST(SettingsTest, TopPlayerBonusAndBackgroundRules) {
  const std::string head = "x\nr\np\np\ns\ns\nN\n3\n";
  EXPECT_FALSE(Read(head + "N\n3\nN\nN\nN\nN\nY\n").TopPlayerBonus);
  EXPECT_TRUE(Read(head + "\n3\nN\nN\nN\nN\nY\n").TopPlayerBonus);  // empty mode leaves it
  const std::string toBackground = head + "N\n3\nN\nN\nN\nN\nN\n0\nN\n0\nN\nq\nn\nN\nN\n";
  EXPECT_EQ(Read(toBackground + "9\n").ScreenBackground, 9);
  EXPECT_EQ(Read(toBackground + "9\n", false).ScreenBackground, 0);
  GameSettings negative = Read(head.substr(0, head.size() - 2) + "-2\n");
  ApplyGuessLimits(negative);
  EXPECT_EQ(negative.Chances, 3);  // a count below 1 would never end the guessing
}

TEST(SettingsTest, NumberTextAndTodayStamp) {
  EXPECT_EQ(NumberText(500), " 500");
  EXPECT_EQ(NumberText(0), " 0");
  EXPECT_EQ(NumberText(-3), "-3");
  EXPECT_EQ(NumberText(2.5), " 2.5");
  EXPECT_EQ("You have " + NumberText(500) + " points", "You have  500 points");
  EXPECT_EQ(TodayStampOf({.year = 2026, .month = 1, .day = 5}), "260105");
  EXPECT_EQ(RoundHalfEven(2.5), 2);
  EXPECT_EQ(RoundHalfEven(3.5), 4);
}

}  // namespace
}  // namespace trivarch
