// The game's own settings from the door configuration file, and the state of the call
// that the records (roster, question bank, bulletins) share with the game.
#pragma once

#include <array>
#include <string>

#include "dropfile/caller_record.h"
#include "platform/board_directory.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "platform/text_reader.h"

namespace trivarch {

struct GameSettings {
  std::string RosterFile;             // 2
  std::string PyramidBulletin;        // 3
  std::string PyramidBulletinAnsi;    // 4
  std::string StandingsBulletin;      // 5, empty becomes "MISSING"
  std::string StandingsBulletinAnsi;  // 6, empty becomes "MISSINGG"
  bool LogActivity = false;           // 7
  int16 Chances = 0;                  // 8
  bool PointsMode = false;            // 9
  int32 MinutesPerGuess = 0;          // 10
  bool OfferAnswer = false;           // 12
  bool KeepMissedQuestion = false;    // 13
  bool ResetCountsOnSave = false;     // 14
  bool TopPlayerBonus = false;        // 15
  float BonusPoints = 0;              // 16
  bool ShrinkStake = false;           // 17
  float StakeDecrement = 0;           // 18
  std::string QuestionFile;           // 20
  std::string NewQuestionFile;        // 21
  bool SysopUnlimited = false;        // 22
  bool ShowAuthor = false;            // 23
  int16 ScreenBackground = 0;         // 24
  bool AllowEntry = false;            // 25
  // Not a line: the configuration file's directory, which the names above (and the
  // game's own files) are taken from when they are relative.
  BoardDirectory BoardDir;
};

// Reads the 25 items in order from the configuration reader (each only while the file
// has more), applying the limits that take effect at once: item 15 off when item 9 is
// "N", item 24 above 9 becomes 0 (and 0 without colour), items 5 and 6 get their
// "MISSING" defaults. A yes/no item is on only when it is "Y" in either case.
GameSettings ReadGameSettings(TextReader& config, bool colourAllowed);

// The start-up limits on guesses and minutes: 0 or above 10 becomes 3 (and, since the
// guess loop counts down to 0, any count below 1 is treated like 0).
void ApplyGuessLimits(GameSettings& settings);

// What the game keeps for this call beyond its settings: the command line's switches,
// today's date, the caller's last name, the sysop's names, the stake and whether the day
// is used. The records (roster, question bank) read and set some of it as well.
struct CallState {
  std::string TodayStamp;  // yymmdd
  bool UseAlias = false;
  std::string CallerLastName;
  // The sysop's names as the door's configuration gives them: the board's SYSOP plays
  // under them.
  std::string SysopName, SysopFirst, SysopLast;
  // The BBS program's name as the configuration gives it: the board's web pages name it.
  std::string BoardName;
  std::string QuestionPointerFile = "nextques.dat";
  float PointsAtStake = 0;
  bool PlayedThisCall = false;  // hides the menu's P
  bool ShowAnswerLocally = true;
  // "/WEB:DIR": where the board's web pages go at every rebuild of the bulletins, made
  // absolute from where the door started; empty for none.
  std::string WebDirectory;
};

// A number as BASIC puts it into a text: a leading blank for 0 or more (a minus sign
// otherwise), no trailing blank, no decimal point when whole.
std::string NumberText(double value);

// Today as yymmdd, from the date as mm-dd-yyyy.
std::string TodayStampOf(const LocalTime& now);

inline constexpr std::array<const char*, 11> kOrdinalWords = {
    "",      "First",   "Second", "Third", "Fourth", "Five",
    "Sixth", "Seventh", "Eighth", "Ninth", "Tenth"};

}  // namespace trivarch
