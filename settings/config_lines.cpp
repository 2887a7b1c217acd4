/*
 * Pairs each value of the configuration text with the table row that says what belongs there.
 * ReadConfigValues goes through the text once, framework lines first and then the game's items,
 * and stores a pointer to the matching row beside each value; the tables are static, so those
 * pointers stay valid. Reading rejects nothing: FitsKind is a separate test that judges one value
 * by its row's kind. Position alone links a value to its row, so the order of both tables is part
 * of the file format.
 */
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

// FrameworkLines hands out the front of this table, so the two GTUSER.BBS rows must stay last.
constexpr std::array<SettingInfo, 6> kFrameworkLines = {{
    {"DropFilePath", K::kDropFile, "the drop file the BBS writes for this node"},
    {"BbsProgramName", K::kText, "the BBS's name, shown when the caller goes back"},
    {"SysopFirst", K::kText, "the sysop's first name"},
    {"SysopLast", K::kText, "the sysop's last name"},
    {"ComPort", K::kNumber, "GTUSER.BBS only: the serial port number"},
    {"NodeNumber", K::kNumber, "GTUSER.BBS only: the node number"},
}};

// A yes/no item is on only when it is "Y" in either case.
double FlagIn(std::string_view item) { return UpperCase(item) == "Y" ? 1 : 0; }

using G = GameSettings;
using F = SettingField;
using File = SettingFile;
constexpr TextAsNumber kFlag{FlagIn, nullptr};
// A file name is upper-cased: the door looks files up the DOS way.
constexpr TextAsText kFileName = kUpperCased;

// The unused rows hold their places: without the first one, RosterFile would become item 1 and
// every later setting would take its neighbour's value. They carry no field, so ReadGameSettings
// passes over them.
constexpr std::array<SettingInfo, 25> kGameLines = {{
    {"(unused)", K::kUnused, "read and ignored"},
    {"RosterFile", K::kFile, "the player roster", F{LineNo(2), &G::RosterFile, kFileName},
     File::kWritten},
    {"PyramidBulletin", K::kFile,
     "the pyramid bulletin, plain text (written after every challenge)",
     F{LineNo(3), &G::PyramidBulletin, kFileName}, File::kWritten},
    {"PyramidBulletinAnsi", K::kFile, "the pyramid bulletin in ANSI colour",
     F{LineNo(4), &G::PyramidBulletinAnsi, kFileName}, File::kWritten},
    {"StandingsBulletin", K::kFile, "the points standings, plain text (points mode)",
     F{LineNo(5), &G::StandingsBulletin, kFileName}, File::kWritten},
    {"StandingsBulletinAnsi", K::kFile, "the points standings in ANSI colour (points mode)",
     F{LineNo(6), &G::StandingsBulletinAnsi, kFileName}, File::kWritten},
    {"LogActivity", K::kFlag, "Y = keep the activity log trva.log",
     F{LineNo(7), &G::LogActivity, kFlag}},
    {"Chances", K::kNumber, "guesses per question, 1 to 10", F{LineNo(8), &G::Chances, kDecimal}},
    {"PointsMode", K::kFlag, "Y = points mode, N = pyramid mode",
     F{LineNo(9), &G::PointsMode, kFlag}},
    {"MinutesPerGuess", K::kNumber, "minutes for each guess, 1 to 10",
     F{LineNo(10), &G::MinutesPerGuess, kDecimal}},
    {"(unused)", K::kUnused, "read and ignored"},
    {"OfferAnswer", K::kFlag, "Y = after a failed challenge the caller may see the answer",
     F{LineNo(12), &G::OfferAnswer, kFlag}},
    {"KeepMissedQuestion", K::kFlag, "Y = a missed question is asked again next time",
     F{LineNo(13), &G::KeepMissedQuestion, kFlag}},
    {"ResetCountsOnSave", K::kFlag, "Y = a caller who moves up has their own counts reset",
     F{LineNo(14), &G::ResetCountsOnSave, kFlag}},
    {"TopPlayerBonus", K::kFlag, "Y = the player in place 1 may play for bonus points",
     F{LineNo(15), &G::TopPlayerBonus, kFlag}},
    {"BonusPoints", K::kNumber, "the points the player in place 1 can win",
     F{LineNo(16), &G::BonusPoints, kDecimal}},
    {"ShrinkStake", K::kFlag, "Y = each wrong guess lowers the points at stake",
     F{LineNo(17), &G::ShrinkStake, kFlag}},
    {"StakeDecrement", K::kNumber, "points taken off the stake per wrong guess",
     F{LineNo(18), &G::StakeDecrement, kDecimal}},
    {"(unused)", K::kUnused, "read and ignored"},
    {"QuestionFile", K::kFile, "the question bank (compiled by trivarch-qbank)",
     F{LineNo(20), &G::QuestionFile, kFileName}, File::kRead},
    {"NewQuestionFile", K::kFile, "where the questions players enter are collected",
     F{LineNo(21), &G::NewQuestionFile, kFileName}, File::kNewQuestions},
    {"SysopUnlimited", K::kFlag, "Y = the sysop may play any number of times a day",
     F{LineNo(22), &G::SysopUnlimited, kFlag}},
    {"ShowAuthor", K::kFlag, "Y = show who entered the question",
     F{LineNo(23), &G::ShowAuthor, kFlag}},
    {"ScreenBackground", K::kNumber, "background colour of the game screens, 0 to 9",
     F{LineNo(24), &G::ScreenBackground, kDecimal}},
    {"AllowEntry", K::kFlag, "Y = callers may enter new questions (menu key E)",
     F{LineNo(25), &G::AllowEntry, kFlag}},
}};

// Each setting's item is its place in the table.
constexpr bool ItemsInFileOrder() {
  for (std::size_t i = 0; i < kGameLines.size(); ++i) {
    const std::optional<SettingField>& field = kGameLines[i].field;
    // The row at index 1 must carry LineNo(2), for example. Rows without a field have no number to
    // compare.
    if (field && (field->slot().at != i + 1 || !field->fitsItsSlot())) return false;
    // A file row without a role, or a role on a row of another kind, stops the build.
    if ((kGameLines[i].file != File::kNone) != (kGameLines[i].kind == K::kFile)) return false;
  }
  return true;
}
static_assert(ItemsInFileOrder());

// Takes one optional sign, then digits with at most one point: "-5", ".5" and "5." pass, "1e3"
// does not.
bool IsNumber(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  bool digits = false;
  bool point = false;
  for (; i < text.size(); ++i) {
    // std::isdigit is undefined for negative values, which a plain char can hold for bytes above
    // 127.
    const auto c = static_cast<unsigned char>(text[i]);
    if (std::isdigit(c)) {
      digits = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  // A sign or a point alone, such as "-.", is no number.
  return digits;
}

// Stricter than FlagIn, which takes anything but Y as off: here "X" is a misfit.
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
    // The blank test above is what allows back(). The disk is asked last, only when neither the
    // name nor a closing slash settles it.
    case K::kDropFile:
      // A directory the door finds this call's drop file in also fits.
      return FindDropFileFormat(UpperCase(text)) != nullptr || text.back() == '/' ||
             DosDirectoryExists(text);
    // A file name is known only by what it is not: "7" and "y" fail, "7.DAT" passes.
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
    // Taken before the read, which moves the reader on.
    const int line = reader.LineNumber();
    std::string value = Trim(reader.ReadLine());
    // Must come before the push below, which moves the value away. Only the end of the path
    // counts, in either case.
    if (i == 0) gtuser = UpperCase(value).ends_with("GTUSER.BBS");
    result.values.push_back({line, std::move(value), &FrameworkLines(gtuser)[i]});
  }
  // The number of lines the format calls for, not the number found: a text of two lines with an
  // ordinary drop file still gives 4. With all of them present, game item n is at index
  // frameworkLineCount + n - 1, so item 2 is at 5.
  result.frameworkLineCount = static_cast<int>(FrameworkLines(gtuser).size());
  for (const SettingInfo& info : kGameLines) {
    // Missing items get no blank entries, so the length of the list shows how far the text went.
    if (reader.AtEnd()) break;
    const int line = reader.LineNumber();
    result.values.push_back({line, reader.ReadItem(), &info});
  }
  while (!reader.AtEnd()) {
    // Blank items between extra ones are not counted either: "A", "", "B" adds 2.
    if (!reader.ReadItem().empty()) ++result.extraItems;
  }
  return result;
}

}  // namespace trivarch
