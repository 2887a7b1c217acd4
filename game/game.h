// The game's main program: start-up after the door is open, the board choice, the
// once-per-day rule and the main menu; the play itself is in play.cpp.
#pragma once

#include <string>

#include "door/door.h"
#include "records/question_bank.h"
#include "records/roster.h"
#include "settings/activity_log.h"
#include "settings/settings.h"

namespace trivarch {

DoorIdentity TrivarchIdentity();

class Game {
 public:
  explicit Game(Door& door);

  // The program after the door framework exists: never returns (every way out throws
  // DoorExit through CloseDoor or ErrorTrap).
  [[noreturn]] void GameMain();

  // --- used by the menu and its tests ---
  void StartUp();
  [[noreturn]] void MainMenu();
  [[noreturn]] void QuitGame();
  void ShowHelp();

  // --- the play (play.cpp) ---
  void PlayGame();
  void AskQuestion();
  void JudgeGuess();

  Door& door;
  GameSettings settings;
  GameValues values;
  ActivityLog log;
  Roster roster;
  QuestionBank bank;

  // Values shared by the steps of one challenge.
  int Defender = 0;
  bool NoGame = false;
  int ListRow = 17;
  int Candidate1 = 0, Candidate2 = 0, Candidate3 = 0;
  float ChancesLeft = 0;
  float GuessNumber = 0;
  int GuessRow = 6;
  int GuessColour = 14;
  int AnsweredCorrectly = 0;
  float MissedOnce = 0;
  int menuRow = 8;

 private:
  void ReadSettings();
  void ChooseBoard();
  void ShowTitle();
  bool ChallengeSelection();
  void SettleOutcome();
  void DrawChallengeScreen();
};

}  // namespace trivarch
