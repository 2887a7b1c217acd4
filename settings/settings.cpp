#include "settings/settings.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "dropfile/normalise.h"

namespace trivarch {

long RoundHalfEven(double value) { return std::lrint(std::nearbyint(value)); }

std::string NumberText(double value) {
  // Reals are single precision in the game, shown with up to 7 significant digits.
  char buf[48];
  if (value == std::floor(value) && std::fabs(value) < 1e15) {
    std::snprintf(buf, sizeof buf, "%.0f", value);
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

template <typename Int>
Int Clamp(double v) {
  long r = RoundHalfEven(v);
  if (r < std::numeric_limits<Int>::min()) r = std::numeric_limits<Int>::min();
  if (r > std::numeric_limits<Int>::max()) r = std::numeric_limits<Int>::max();
  return static_cast<Int>(r);
}

}  // namespace

GameSettings ReadGameSettings(TextReader& config, bool colourAllowed) {
  GameSettings s;
  ItemSource items(config);
  std::string ignored;
  std::string pointsMode;
  items.Text(ignored, false);                 // 1
  items.Text(s.RosterFile, true);             // 2
  items.Text(s.PyramidBulletin, true);        // 3
  items.Text(s.PyramidBulletinAnsi, true);    // 4
  items.Text(s.StandingsBulletin, true);      // 5
  items.Text(s.StandingsBulletinAnsi, true);  // 6
  items.Flag(s.LogActivity);                  // 7
  s.Chances = Clamp<int16>(items.Number(0));  // 8
  items.Text(pointsMode, true);               // 9
  s.PointsMode = pointsMode == "Y";
  s.MinutesPerGuess = Clamp<int32>(items.Number(0));  // 10
  items.Text(ignored, true);                          // 11
  items.Flag(s.OfferAnswer);                          // 12
  items.Flag(s.KeepMissedQuestion);                   // 13
  items.Flag(s.ResetCountsOnSave);                    // 14
  items.Flag(s.TopPlayerBonus);                       // 15
  // Only an explicit pyramid mode rules the bonus out: with item 9 missing or unclear
  // the bonus stays as set.
  if (pointsMode == "N") s.TopPlayerBonus = false;
  s.BonusPoints = static_cast<float>(items.Number(0));     // 16
  items.Flag(s.ShrinkStake);                               // 17
  s.StakeDecrement = static_cast<float>(items.Number(0));  // 18
  items.Text(ignored, true);                               // 19
  items.Text(s.QuestionFile, true);                        // 20
  items.Text(s.NewQuestionFile, true);                     // 21
  items.Flag(s.SysopUnlimited);                            // 22
  items.Flag(s.ShowAuthor);                                // 23
  s.ScreenBackground = Clamp<int16>(items.Number(0));      // 24
  if (s.ScreenBackground > 9 || !colourAllowed) s.ScreenBackground = 0;
  items.Flag(s.AllowEntry);  // 25
  if (s.StandingsBulletin.empty()) s.StandingsBulletin = "MISSING";
  if (s.StandingsBulletinAnsi.empty()) s.StandingsBulletinAnsi = "MISSINGG";
  return s;
}

void ApplyGuessLimits(GameSettings& s) {
  if (s.MinutesPerGuess > 10 || s.MinutesPerGuess == 0) s.MinutesPerGuess = 3;
  // The guess loop counts down to 0, so a count below 1 would never end it.
  if (s.Chances < 1 || s.Chances > 10) s.Chances = 3;
}

}  // namespace trivarch
