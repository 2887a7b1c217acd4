#include "settings/settings.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "platform/text.h"

namespace trivarch {

std::string NumberText(double value) {
  // Reals are single precision in the game, shown with up to 7 significant digits.
  char buf[48];
  if (value == std::floor(value) && std::fabs(value) < 1e15) {
    // Whole numbers (every point total) are written as integers: the same digits as
    // "%.0f", without the cost of formatting a real, which long standings would feel.
    *std::to_chars(buf, buf + sizeof buf - 1, static_cast<long long>(value)).ptr = '\0';
  } else {
    std::snprintf(buf, sizeof buf, "%.7g", value);
  }
  std::string text = buf;
  if (text == "-0") text = "0";
  return value >= 0 || text == "0" ? " " + text : text;
}

std::string TodayStampOf(const LocalTime& now) {
  const std::string date = now.MmDdYyyy();  // mm-dd-yyyy
  return date.substr(8, 2) + date.substr(0, 2) + date.substr(3, 2);
}

namespace {

// Reads items in order, each only while the file has more.
class ItemSource {
 public:
  explicit ItemSource(TextReader& reader) : reader_(reader) {}
  void Text(std::string& into, bool upper) {
    if (reader_.AtEnd()) return;
    into = reader_.ReadItem();
    if (upper) into = UpperCase(into);
  }
  // A yes/no item: on only when it is exactly "Y" once upper-cased.
  void Flag(bool& into) {
    if (reader_.AtEnd()) return;
    into = UpperCase(reader_.ReadItem()) == "Y";
  }
  double Number(double initial) {
    if (reader_.AtEnd()) return initial;
    return TextToNumber(reader_.ReadItem());
  }

 private:
  TextReader& reader_;
};

}  // namespace

GameSettings ReadGameSettings(TextReader& config, bool colourAllowed) {
  GameSettings settings;
  ItemSource items(config);
  std::string ignored;
  std::string pointsMode;
  items.Text(ignored, false);                               // 1
  items.Text(settings.RosterFile, true);                    // 2
  items.Text(settings.PyramidBulletin, true);               // 3
  items.Text(settings.PyramidBulletinAnsi, true);           // 4
  items.Text(settings.StandingsBulletin, true);             // 5
  items.Text(settings.StandingsBulletinAnsi, true);         // 6
  items.Flag(settings.LogActivity);                         // 7
  settings.Chances = RoundToRange<int16>(items.Number(0));  // 8
  items.Text(pointsMode, true);                             // 9
  settings.PointsMode = pointsMode == "Y";
  settings.MinutesPerGuess = RoundToRange<int32>(items.Number(0));  // 10
  items.Text(ignored, true);                                        // 11
  items.Flag(settings.OfferAnswer);                                 // 12
  items.Flag(settings.KeepMissedQuestion);                          // 13
  items.Flag(settings.ResetCountsOnSave);                           // 14
  items.Flag(settings.TopPlayerBonus);                              // 15
  // Only an explicit pyramid mode rules the bonus out: with item 9 missing or unclear
  // the bonus stays as set.
  if (pointsMode == "N") settings.TopPlayerBonus = false;
  settings.BonusPoints = static_cast<float>(items.Number(0));        // 16
  items.Flag(settings.ShrinkStake);                                  // 17
  settings.StakeDecrement = static_cast<float>(items.Number(0));     // 18
  items.Text(ignored, true);                                         // 19
  items.Text(settings.QuestionFile, true);                           // 20
  items.Text(settings.NewQuestionFile, true);                        // 21
  items.Flag(settings.SysopUnlimited);                               // 22
  items.Flag(settings.ShowAuthor);                                   // 23
  settings.ScreenBackground = RoundToRange<int16>(items.Number(0));  // 24
  if (settings.ScreenBackground > 9 || !colourAllowed) settings.ScreenBackground = 0;
  items.Flag(settings.AllowEntry);  // 25
  if (settings.StandingsBulletin.empty()) settings.StandingsBulletin = "MISSING";
  if (settings.StandingsBulletinAnsi.empty()) settings.StandingsBulletinAnsi = "MISSINGG";
  return settings;
}

void ApplyGuessLimits(GameSettings& settings) {
  if (settings.MinutesPerGuess > 10 || settings.MinutesPerGuess == 0) settings.MinutesPerGuess = 3;
  // The guess loop counts down to 0, so a count below 1 would never end it.
  if (settings.Chances < 1 || settings.Chances > 10) settings.Chances = 3;
}

}  // namespace trivarch
