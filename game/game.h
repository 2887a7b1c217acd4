// The game's main program: start-up after the door is open, the board choice, the
// once-per-day rule and the main menu, and one challenge played from the menu: the
// choice of a defender (challenge.cpp), the question (question.cpp) and the outcome
// (outcome.cpp).
#pragma once

#include <string>
#include <string_view>

#include "door/door.h"
#include "records/question_bank.h"
#include "records/roster.h"
#include "settings/activity_log.h"
#include "settings/settings.h"

namespace trivarch {

DoorIdentity TrivarchIdentity();

// The activity log's line of 40 asterisks that opens a call and closes a normal quit.
inline constexpr std::string_view kCallBoundaryLine = "****************************************";

// One challenge as its steps hand it on: the selection fills the first part, the
// question the second, and the outcome reads both.
struct Challenge {
  // --- the selection ---
  bool NoGame = false;    // no question was asked: back to the menu, the day unused
  bool endsCall = false;  // nobody to challenge: the call ends as the menu's Quit would
  int Defender = 0;       // the place challenged; 0 = the bonus game of place 1
  int Candidate1 = 0;     // the places the caller may challenge, highest first
  int Candidate2 = 0;
  int Candidate3 = 0;
  int ListRow = 17;  // the row the challenge screen has reached
  // --- the question ---
  int GuessNumber = 0;  // guesses made so far
  int ChancesLeft = 0;
  int GuessRow = 6;  // the top of the current guess's box
  int GuessColour = 14;
  bool AnsweredCorrectly = false;
  bool MissedOnce = false;     // the last guess judged was wrong
  bool GuessTimedOut = false;  // the last guess's time ran out
  // --- the outcome ---
  // Another node or the sysop changed the roster meanwhile and the result could not be
  // stored: the caller's day is unspent and the menu offers the play again.
  bool Refused = false;
};

// What became of the number the caller typed at the challenge screen.
enum class ChoiceResult { kAccepted, kInvalid, kStale, kRemoved };

// Upper-cases the guess in place and judges it against the question's answer: true
// for an exact match (the mask stays); otherwise the mask shows just the characters
// this guess has right in their places.
bool JudgeGuess(std::string& guess, CurrentQuestion& question);

class Game {
 public:
  // The game for the call `door` holds; its steps use the door's services.
  explicit Game(Door& door);

  // The program after the door framework exists: never returns (every way out throws
  // DoorExit through CloseDoor or ErrorTrap).
  [[noreturn]] void GameMain();

  // --- start-up and the menu (game.cpp, menu.cpp) ---
  void StartUp();
  // The game's own switches after the configuration: /NS, /ALIAS; true for /NA.
  bool ReadGameSwitches();
  [[noreturn]] void MainMenu();
  [[noreturn]] void QuitGame();
  void ShowHelp();

  // --- one challenge (challenge.cpp, question.cpp, outcome.cpp) ---
  Challenge PlayGame();
  void AskQuestion(Challenge& challenge);
  void SettleOutcome(Challenge& challenge);

  GameSettings settings;
  CallState call;
  ActivityLog log;
  Roster roster;
  QuestionBank bank;
  // The menu's next row; the play's first line goes under the menu.
  int menuRow = 8;

 private:
  // The call itself, for the start-up (OpenDoor, the command line, the configuration and
  // the drop file's names, the sysop's and the board's names the records are handed);
  // the services for the rest, the records' reports and busy line among them.
  Door& door_;
  CallerRecord& caller_;
  const DoorIdentity& identity_;
  DoorOutput& output_;
  DoorInput& input_;
  CallTime& time_;
  DoorShutdown& shutdown_;

  // start-up
  void ReadSettings();
  // A title screen, the help or a bulletin: a board file, shown to the caller.
  void ShowBoardFile(std::string_view name, ShowFileOptions options = {});
  void RefuseConfusedFiles();
  void RemoveLeftoverTemporaries();
  void OfferToLeaveWithoutAnsi();
  void SetCallerNames();
  void ChooseBoard();
  void ShowTitle();
  void RefuseSecondPlayToday();
  [[noreturn]] void RefuseNewPlayer();
  // menu
  void ShowMenu();
  void ShowBulletin(const std::string& plain, const std::string& ansi);
  void ShowCurrentBulletin(const std::string& plain, const std::string& ansi);
  // selection
  Challenge PlayChallenge();
  void ShowChallengedCounts();
  bool ChooseDefender(Challenge& challenge);
  void ShowPosition(Challenge& challenge);
  bool TopPlayerHasNoGame(Challenge& challenge);
  void OfferTopPlayerBonus(Challenge& challenge);
  void ListCandidates(Challenge& challenge);
  ChoiceResult AcceptChoice(Challenge& challenge, int choice);
  bool ChoiceStillStands(int choice);
  void TellRemovedFromRoster(Challenge& challenge);
  // question
  void ShowRules(const Challenge& challenge);
  void ShowQuestionBox();
  void AskOneGuess(Challenge& challenge, int secondsPerGuess);
  void OfferRetry(Challenge& challenge, int secondsPerGuess);
  void CloseFailedQuestion();
  // outcome
  void SettleCorrectAnswer(Challenge& challenge);
  void SettlePointsWin(Challenge& challenge);
  void SettleExchange(Challenge& challenge);
  void TellRefusal(Challenge& challenge, SaveRefusal refusal);
  void SettleFailure(const Challenge& challenge);
  void OfferTheAnswer();
  std::string DefenderName(const Challenge& challenge) const;
};

}  // namespace trivarch
