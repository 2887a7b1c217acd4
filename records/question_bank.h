// The question bank as the game draws from it: the pointer file that walks every node
// through the bank in order, the drawing of the next question into CurrentQuestion,
// and the optional category menu that switches the bank's files for the rest of the
// run. Files are opened and closed within each operation: other nodes share them.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "door/door.h"
#include "platform/dos_files.h"
#include "records/shared_file_lock.h"
#include "settings/config_audit.h"
#include "settings/settings.h"

namespace trivarch {

struct CurrentQuestion {
  int questionNumber = 0;
  std::string questionText;
  std::string answer;
  std::string enteredBy;  // empty for a question of the previous release
  std::string mask;       // the answer's shape; the guessing reveals it
};

// "*" for each letter A..Z, "N" for each digit, every other character as itself.
std::string AnswerMask(std::string_view answer);

// At most this many categories are offered; further descriptions are ignored.
inline constexpr int kMaxCategories = 10;

// The files the category menu can switch the bank to, for the check that no file the
// door writes is another file it keeps: "catdesc.dat" and "qpath" themselves, and each
// category's questions, pointer and new-question file, named as the game opens them
// (from `boardDir`, empty for the working directory). Empty without "catdesc.dat".
std::vector<NamedFile> CategoryFiles(const std::string& boardDir);

class QuestionBank {
 public:
  QuestionBank(Door& door, GameSettings& settings, CallState& call);

  // Runs the category menu when "catdesc.dat" exists, then fills `current` from the
  // record the pointer file names. False when no question is to be asked: Q at the
  // category menu (quietly), or a question file that is missing or holds no questions
  // (the caller is told, the fault goes to the sysop's error log, nothing is created).
  bool DrawQuestion();
  // Takes the question the pointer names now and moves the pointer on, under its lock:
  // two nodes never ask the same question at once, and a question shown counts as
  // asked even when the caller hangs up. False (nothing changed) when the bank is gone.
  bool ClaimQuestion();
  // A missed question that is to be asked again: the pointer goes back to it, unless
  // another node has claimed a question since (then it comes round with the bank).
  void ReturnQuestion();
  // Moves the pointer file on by one from the value it holds now (another node may
  // have moved it); DrawQuestion wraps it round.
  void AdvanceQuestionPointer();
  // The category menu; on a valid choice the question, pointer and new-question files
  // become the category's. False when the caller answers Q.
  bool ChooseCategory();

  CurrentQuestion current;
  // How long the pointer file's lock is waited for, and the tests' hook inside it.
  SharedLockOptions locks;
  // The directory of the category files, kept from the last "qpath" for the run.
  std::string categoryDirectory;

 private:
  long ReadPointer(SharedTextFile& file);
  void WritePointer(SharedTextFile& file, long value);
  void WithPointer(std::string_view operation, const std::function<void(SharedTextFile&)>& work);
  void TakeQuestion(const RecordFile& file, SharedTextFile& pointerFile);
  bool NoQuestion(int errorCode);
  void ShowCategoryMenu(const std::vector<std::string>& categories);

  Door& door_;
  GameSettings& settings_;
  CallState& call_;
  int claimed_ = 0;  // the question this call claimed, 0 = none
};

}  // namespace trivarch
