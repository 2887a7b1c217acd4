#include "settings/settings.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "platform/text.h"
#include "settings/config_lines.h"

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

// The game's items as the file has them: each only while the file has more.
std::vector<std::string> ReadSettingItems(TextReader& config) {
  std::vector<std::string> items;
  while (items.size() < GameSettingLines().size() && !config.AtEnd())
    items.push_back(config.ReadItem());
  return items;
}

}  // namespace

GameSettings ReadGameSettings(TextReader& config, bool colourAllowed) {
  const std::vector<std::string> items = ReadSettingItems(config);
  GameSettings settings;
  for (const SettingInfo& info : GameSettingLines()) {
    if (!info.field || info.field->slot().at > items.size()) continue;
    info.field->ReadText(items[info.field->slot().at - 1], settings);
  }
  // Only an explicit pyramid mode rules the bonus out: with item 9 missing or unclear
  // the bonus stays as set.
  constexpr std::size_t kPointsModeItem = 9;
  if (items.size() >= kPointsModeItem && UpperCase(items[kPointsModeItem - 1]) == "N")
    settings.TopPlayerBonus = false;
  if (settings.ScreenBackground > 9 || !colourAllowed) settings.ScreenBackground = 0;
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
