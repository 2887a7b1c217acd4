// The game's settings as a sysop writes them, and the number and date texts.
#include "settings/settings.h"

#include <gtest/gtest.h>

#include "tests/support/config.h"

namespace trivarch {
namespace {

using testing::SettingsText;

// Does not call ApplyGuessLimits: a test that checks Chances or MinutesPerGuess has to call it on
// the result.
GameSettings Read(const std::string& text, bool colour = true) {
  TextReader reader(text);
  return ReadGameSettings(reader, colour);
}

TEST(SettingsTest, AShortSectionKeepsInitialValuesAndGetsTheDefaults) {
  GameSettings s = Read("Board\r\nplayers.dat\r\npyr.txt\r\npyr.ans\r\n");
  EXPECT_EQ(s.RosterFile, "PLAYERS.DAT");
  EXPECT_EQ(s.PyramidBulletinAnsi, "PYR.ANS");
  // The text ends after item 4, so items 5 and 6 keep the values a GameSettings starts with.
  EXPECT_EQ(s.StandingsBulletin, "MISSING");
  EXPECT_EQ(s.StandingsBulletinAnsi, "MISSINGG");
  ApplyGuessLimits(s);
  EXPECT_EQ(s.Chances, 3);
  EXPECT_EQ(s.MinutesPerGuess, 3);
}

TEST(SettingsTest, AllTwentyFiveItemsInOrder) {
  GameSettings s = Read(SettingsText({{7, "y"},
                                      {8, "11"},
                                      {9, "y"},
                                      {10, "10"},
                                      {15, "y"},
                                      {16, "1000.5"},
                                      {18, "250"},
                                      {20, "q.dat"},
                                      {21, "new.txt"},
                                      {24, "12"},
                                      {25, "y"}}));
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
  // YES is off although it starts with a Y: the whole item, without the blanks around it, must be
  // the single letter.
  for (const Case& c : {Case{"Y", true}, Case{"y", true}, Case{"  y  ", true}, Case{"YES", false},
                        Case{"N", false}, Case{"", false}, Case{"1", false}}) {
    SCOPED_TRACE(c.item);
    EXPECT_EQ(Read(SettingsText({{7, c.item}})).LogActivity, c.on);
  }
}

TEST(SettingsTest, QuotedItemsHoldCommasAndBlanksAreDropped) {
  // A comma inside quotes must not split the item: otherwise "the best" would be item 2 and end up
  // as RosterFile.
  GameSettings s = Read("\"My board, the best\"\n  \"C:\\GAME\\PLAYERS,1.DAT\"  \n");
  EXPECT_EQ(s.RosterFile, "C:\\GAME\\PLAYERS,1.DAT");
}

TEST(SettingsTest, TopPlayerBonusAndBackgroundRules) {
  // Item 9 decides over item 15: an N there drops the bonus even though item 15 says Y.
  EXPECT_FALSE(Read(SettingsText({{9, "N"}, {15, "Y"}})).TopPlayerBonus);
  EXPECT_TRUE(Read(SettingsText({{9, ""}, {15, "Y"}})).TopPlayerBonus);  // empty mode leaves it
  EXPECT_EQ(Read(SettingsText({{24, "9"}})).ScreenBackground, 9);
  // The item is the same as above, but without colour the background falls back to 0.
  EXPECT_EQ(Read(SettingsText({{24, "9"}}), false).ScreenBackground, 0);
  GameSettings negative = Read(SettingsText({{8, "-2"}}));
  ApplyGuessLimits(negative);
  EXPECT_EQ(negative.Chances, 3);  // a count below 1 would never end the guessing
}

TEST(SettingsTest, NumberTextAndTodayStamp) {
  // A number of zero or more gets a blank where a minus sign would stand, so joining it to text
  // that already ends in a blank gives two, as in the sentence below.
  EXPECT_EQ(NumberText(500), " 500");
  EXPECT_EQ(NumberText(0), " 0");
  EXPECT_EQ(NumberText(-3), "-3");
  EXPECT_EQ(NumberText(2.5), " 2.5");
  EXPECT_EQ("You have " + NumberText(500) + " points", "You have  500 points");
  // Year, month and day take two digits each: 2026, 1 and 5 become 26, 01 and 05.
  EXPECT_EQ(TodayStampOf({.year = 2026, .month = 1, .day = 5}), "260105");
}

}  // namespace
}  // namespace trivarch
