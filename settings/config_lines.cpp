#include "settings/config_lines.h"

#include <array>
#include <cctype>

#include "dropfile/formats.h"
#include "platform/dos_files.h"
#include "platform/text.h"
#include "platform/text_reader.h"

namespace trivarch {
namespace {

using K = SettingKind;

constexpr std::array<SettingInfo, 6> kFrameworkLines = {{
    {"DropFilePath", K::kDropFile, "the drop file the BBS writes for this node"},
    {"BbsProgramName", K::kText, "the BBS's name, shown when the caller goes back"},
    {"SysopFirst", K::kText, "the sysop's first name"},
    {"SysopLast", K::kText, "the sysop's last name"},
    {"ComPort", K::kNumber, "GTUSER.BBS only: the serial port number"},
    {"NodeNumber", K::kNumber, "GTUSER.BBS only: the node number"},
}};

constexpr std::array<SettingInfo, 25> kGameLines = {{
    {"(unused)", K::kUnused, "read and ignored"},
    {"RosterFile", K::kFile, "the player roster"},
    {"PyramidBulletin", K::kFile,
     "the pyramid bulletin, plain text (written after every challenge)"},
    {"PyramidBulletinAnsi", K::kFile, "the pyramid bulletin in ANSI colour"},
    {"StandingsBulletin", K::kFile, "the points standings, plain text (points mode)"},
    {"StandingsBulletinAnsi", K::kFile, "the points standings in ANSI colour (points mode)"},
    {"LogActivity", K::kFlag, "Y = keep the activity log trva.log"},
    {"Chances", K::kNumber, "guesses per question, 1 to 10"},
    {"PointsMode", K::kFlag, "Y = points mode, N = pyramid mode"},
    {"MinutesPerGuess", K::kNumber, "minutes for each guess, 1 to 10"},
    {"(unused)", K::kUnused, "read and ignored"},
    {"OfferAnswer", K::kFlag, "Y = after a failed challenge the caller may see the answer"},
    {"KeepMissedQuestion", K::kFlag, "Y = a missed question is asked again next time"},
    {"ResetCountsOnSave", K::kFlag, "Y = a caller who moves up has their own counts reset"},
    {"TopPlayerBonus", K::kFlag, "Y = the player in place 1 may play for bonus points"},
    {"BonusPoints", K::kNumber, "the points the player in place 1 can win"},
    {"ShrinkStake", K::kFlag, "Y = each wrong guess lowers the points at stake"},
    {"StakeDecrement", K::kNumber, "points taken off the stake per wrong guess"},
    {"(unused)", K::kUnused, "read and ignored"},
    {"QuestionFile", K::kFile, "the question bank (compiled by trivarch-qbank)"},
    {"NewQuestionFile", K::kFile, "where the questions players enter are collected"},
    {"SysopUnlimited", K::kFlag, "Y = the sysop may play any number of times a day"},
    {"ShowAuthor", K::kFlag, "Y = show who entered the question"},
    {"ScreenBackground", K::kNumber, "background colour of the game screens, 0 to 9"},
    {"AllowEntry", K::kFlag, "Y = callers may enter new questions (menu key E)"},
}};

bool IsNumber(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  bool digits = false;
  bool point = false;
  for (; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (std::isdigit(c)) {
      digits = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digits;
}

bool IsFlag(std::string_view text) {
  const std::string upper = UpperCase(text);
  return upper == "Y" || upper == "N";
}

}  // namespace

std::span<const SettingInfo> FrameworkLines(bool gtuser) {
  return std::span(kFrameworkLines).first(gtuser ? 6 : 4);
}

std::span<const SettingInfo> GameSettingLines() { return kGameLines; }

bool FitsKind(SettingKind kind, std::string_view value) {
  const std::string text = Trim(value);
  if (text.empty()) return true;
  switch (kind) {
    case K::kDropFile:
      // A directory the door finds this call's drop file in also fits.
      return FindDropFileFormat(UpperCase(text)) != nullptr || text.back() == '/' ||
             DosDirectoryExists(text);
    case K::kFile:
      return !IsFlag(text) && !IsNumber(text);
    case K::kFlag:
      return IsFlag(text);
    case K::kNumber:
      return IsNumber(text);
    case K::kText:
    case K::kUnused:
      return true;
  }
  return true;
}

ConfigValues ReadConfigValues(std::string_view text) {
  ConfigValues result;
  TextReader reader{std::string(text)};
  bool gtuser = false;
  for (std::size_t i = 0; i < FrameworkLines(gtuser).size() && !reader.AtEnd(); ++i) {
    const int line = reader.LineNumber();
    std::string value = Trim(reader.ReadLine());
    if (i == 0) gtuser = UpperCase(value).ends_with("GTUSER.BBS");
    result.values.push_back({line, std::move(value), &FrameworkLines(gtuser)[i]});
  }
  result.frameworkLineCount = static_cast<int>(FrameworkLines(gtuser).size());
  for (const SettingInfo& info : kGameLines) {
    if (reader.AtEnd()) break;
    const int line = reader.LineNumber();
    result.values.push_back({line, reader.ReadItem(), &info});
  }
  while (!reader.AtEnd()) {
    if (!reader.ReadItem().empty()) ++result.extraItems;
  }
  return result;
}

}  // namespace trivarch
