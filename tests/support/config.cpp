#include "tests/support/config.h"

#include <stdexcept>

#include "tests/support/text.h"

namespace trivarch::testing {

std::string SettingsText(const ConfigItems& changes) {
  std::vector<std::string> items = {"",  // item numbers count from 1
                                    "Trivarch test board",
                                    "PLAYERS.DAT",
                                    "PYRAMID.TXT",
                                    "PYRAMID.ANS",
                                    "STANDING.TXT",
                                    "STANDING.ANS",
                                    "Y",  // 7: activity log
                                    "3",  // 8: chances
                                    "N",  // 9: points mode
                                    "3",  // 10: minutes per guess
                                    "N",
                                    "Y",  // 12: offer the answer
                                    "N",  // 13: keep a missed question
                                    "N",  // 14: reset the counts on save
                                    "N",  // 15: top player bonus
                                    "1000",
                                    "Y",  // 17: shrink the stake
                                    "100",
                                    "N",
                                    "QUESTION.DAT",
                                    "NEWQUES.TXT",
                                    "N",   // 22: the sysop plays once a day like everyone
                                    "N",   // 23: show the author
                                    "0",   // 24: screen background
                                    "Y"};  // 25: question entry
  for (const auto& [item, value] : changes) {
    if (item < 1 || item > 25) throw std::out_of_range("no such setting");
    items[static_cast<std::size_t>(item)] = value;
  }
  items.erase(items.begin());
  return JoinLines(items, "\r\n");
}

std::string ConfigText(const ConfigItems& changes, const std::string& dropFilePath) {
  return JoinLines({dropFilePath, kBbsName, "Sue", "Sysop"}, "\r\n") + SettingsText(changes);
}

void WriteConfig(const TempDir& dir, const ConfigItems& changes, const std::string& dropFilePath) {
  dir.Write("trivarch.cfg", ConfigText(changes, dropFilePath));
}

}  // namespace trivarch::testing
