// The question bank as the game draws from it: the pointer file that walks every node
// through the bank in order, the drawing of the next question into CurrentQuestion,
// and the optional categories whose choice switches the bank's files for the rest of
// the run. Files are opened and closed within each operation: other nodes share them.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_files.h"
#include "records/record_reports.h"
#include "records/shared_file_lock.h"
#include "settings/named_file.h"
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
// (from the board directory). Empty without "catdesc.dat".
std::vector<NamedFile> CategoryFiles(const BoardDirectory& board);

class QuestionBank {
 public:
  QuestionBank(GameSettings& settings, CallState& call);

  // Fills `current` from the record the pointer file names. False when no question can
  // be asked: a question file that is missing or holds no questions (the fault goes to
  // the reports, nothing is created).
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
  // The board offers categories: "catdesc.dat" exists. Their descriptions, at most
  // kMaxCategories of them.
  bool HasCategories() const;
  std::vector<std::string> Categories() const;
  // The question, pointer and new-question files become category `number`'s (1..), in
  // the directory "qpath" names.
  void SelectCategory(int number);

  CurrentQuestion current;
  // How long the pointer file's lock is waited for, what is done when it cannot be had,
  // and the tests' hook inside it.
  SharedLockOptions locks;
  // Where a bank that cannot be drawn from is reported.
  RecordReports reports;
  // The directory of the category files, kept from the last "qpath" for the run.
  std::string categoryDirectory;

 private:
  // A file the bank names, from the board directory.
  std::string BoardFile(std::string_view name) const { return settings_.BoardDir.PathOf(name); }
  long ReadPointer(SharedTextFile& file);
  void WritePointer(SharedTextFile& file, long value);
  void WithPointer(std::string_view operation, const std::function<void(SharedTextFile&)>& work);
  void TakeQuestion(const RecordFile& file, SharedTextFile& pointerFile);
  bool NoQuestion(int errorCode);

  GameSettings& settings_;
  CallState& call_;
  int claimed_ = 0;  // the question this call claimed, 0 = none
};

}  // namespace trivarch
