// Reviewing the questions players entered: merge takes every line that can be stored,
// review asks about each one from a script, and either way the decided lines leave the
// new-question file while undecided ones, and lines the game appends meanwhile, stay.
#include "tools/question_review.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "game/question_entry.h"
#include "support/temp_dir.h"
#include "support/test_door.h"
#include "tools/qbank_command.h"
#include "tools/question_csv.h"

namespace trivarch::testing {
namespace {

const std::string kPlayer30 = "ALEXANDRA WILHELMINA CARTWRI";  // 28 characters

class QuestionReviewTest : public ::testing::Test {
 protected:
  int Run(const std::string& command, const std::string& typed = "") {
    std::istringstream in(typed);
    out_.str("");
    err_.str("");
    return RunQbank({command, newq_, csv_}, in, out_, err_);
  }
  TempDir dir_;
  std::string newq_ = dir_.Write("NEWQUES.TXT",
                                 "WHAT IS 2+2?,4,JOHN SMITH\r\n"
                                 "BROKEN LINE WITHOUT AN ANSWER\r\n"
                                 "\r\n"
                                 "LARGEST OCEAN?,PACIFIC," +
                                     kPlayer30 + "\r\n");
  std::string csv_ = dir_.Write("questions.csv", "OLD ONE?,YES,\r\nOLD TWO?,NO,");
  std::ostringstream out_, err_;
};

TEST_F(QuestionReviewTest, MergeAcceptsWhatCanBeStoredAndKeepsTheRest) {
  EXPECT_EQ(Run("merge"), kQbankBadInput);
  EXPECT_EQ(dir_.Read("questions.csv"),
            "OLD ONE?,YES,\r\nOLD TWO?,NO,\r\n"
            "WHAT IS 2+2?,4,JOHN SMITH\r\n"
            "LARGEST OCEAN?,PACIFIC," +
                kPlayer30.substr(0, 25) + "\r\n");
  EXPECT_EQ(dir_.Read("NEWQUES.TXT"), "BROKEN LINE WITHOUT AN ANSWER\r\n");
  EXPECT_EQ(err_.str(), newq_ +
                            ": line 2: 1 fields; a line needs exactly three: "
                            "question,answer,author; kept\n");
  EXPECT_EQ(
      out_.str(),
      newq_ + ": 2 accepted into " + csv_ +
          ", 0 already there, 0 rejected, 1 left; run trivarch-qbank build to compile the list\n");
  // Nothing left to merge but the broken line: nothing changes.
  EXPECT_EQ(Run("merge"), kQbankBadInput);
  EXPECT_EQ(dir_.Read("NEWQUES.TXT"), "BROKEN LINE WITHOUT AN ANSWER\r\n");
}

TEST_F(QuestionReviewTest, ReviewAcceptsEditsRejectsAndLeavesTheUndecided) {
  dir_.Write("NEWQUES.TXT", dir_.Read("NEWQUES.TXT") + "FIFTH?,FIVE,PIA LU\r\n");
  const std::string typed =
      "e\nwhat is 3+3?\n6\na\n"  // the first, edited, then accepted
      "a\nr\n"                   // the broken line cannot be accepted; rejected
      "s\n";                     // the ocean skipped; the input ends at the fifth
  EXPECT_EQ(Run("review", typed), kQbankOk) << err_.str();
  EXPECT_EQ(dir_.Read("questions.csv"),
            "OLD ONE?,YES,\r\nOLD TWO?,NO,\r\nWHAT IS 3+3?,6,JOHN SMITH\r\n");
  EXPECT_EQ(dir_.Read("NEWQUES.TXT"),
            "LARGEST OCEAN?,PACIFIC," + kPlayer30 + "\r\nFIFTH?,FIVE,PIA LU\r\n");
  const std::string shown = out_.str();
  EXPECT_NE(
      shown.find("Question 1 of 4 (line 1), entered by JOHN SMITH\n  Q: WHAT IS 2+2?\n  A: 4\n"),
      std::string::npos)
      << shown;
  EXPECT_NE(shown.find("  Q: WHAT IS 3+3?\n  A: 6\n"), std::string::npos);
  EXPECT_NE(shown.find("It cannot be stored as it is: edit or reject it.\n"), std::string::npos);
  EXPECT_NE(shown.find("1 accepted into " + csv_ + ", 0 already there, 1 rejected, 2 left"),
            std::string::npos);

  // q ends at once and changes nothing.
  EXPECT_EQ(Run("review", "q\n"), kQbankOk);
  EXPECT_EQ(dir_.Read("NEWQUES.TXT"),
            "LARGEST OCEAN?,PACIFIC," + kPlayer30 + "\r\nFIFTH?,FIVE,PIA LU\r\n");
}

TEST_F(QuestionReviewTest, LinesTheGameAppendsDuringTheReviewStay) {
  const std::string original = dir_.Read("NEWQUES.TXT");
  const std::vector<EnteredQuestion> entered = ReadEnteredQuestions(original);
  const ReviewOutcome outcome = MergeAll(entered, {});
  dir_.Write("NEWQUES.TXT", original + "LATE ONE?,YES,ODRIN KASK\r\n");
  std::ostringstream err;
  ASSERT_TRUE(ApplyReview(newq_, original, entered, outcome, csv_, err)) << err.str();
  EXPECT_EQ(dir_.Read("NEWQUES.TXT"),
            "BROKEN LINE WITHOUT AN ANSWER\r\nLATE ONE?,YES,ODRIN KASK\r\n");

  EXPECT_EQ(Run("merge", ""), kQbankBadInput);  // the late one is merged, the broken one kept
  EXPECT_EQ(RunQbank({"review", dir_ / "missing.txt", csv_}, out_, err_), kQbankBadInput);
}

TEST_F(QuestionReviewTest, AQuestionTheListHoldsIsSkippedAndSaidSo) {
  // Case and blanks do not make a question new; nor does a second player entering it.
  dir_.Write("NEWQUES.TXT",
             "OLD  ONE ?,YES,ANN\r\n"
             "NEW ONE?,A,BO\r\n"
             "NEWONE?,B,CY\r\n");
  dir_.Write("questions.csv", "\"old one?\",yes,\r\n");
  EXPECT_EQ(Run("merge"), kQbankOk) << err_.str();
  EXPECT_EQ(dir_.Read("questions.csv"), "\"old one?\",yes,\r\nNEW ONE?,A,BO\r\n");
  EXPECT_EQ(dir_.Read("NEWQUES.TXT"), "");
  EXPECT_EQ(out_.str(), newq_ + ": line 1: already in " + csv_ + "; skipped\n" + newq_ +
                            ": line 3: already in " + csv_ + "; skipped\n" + newq_ +
                            ": 1 accepted into " + csv_ +
                            ", 2 already there, 0 rejected, 0 left; run trivarch-qbank build to "
                            "compile the list\n");

  // In a review the sysop is told, and accepting it does not add it twice.
  dir_.Write("NEWQUES.TXT", "NEW ONE?,C,DI\r\n");
  EXPECT_EQ(Run("review", "a\n"), kQbankOk);
  EXPECT_NE(out_.str().find("  (already in the list)\n"), std::string::npos) << out_.str();
  EXPECT_EQ(dir_.Read("questions.csv"), "\"old one?\",yes,\r\nNEW ONE?,A,BO\r\n");
  EXPECT_EQ(dir_.Read("NEWQUES.TXT"), "");
}

TEST_F(QuestionReviewTest, WhatACallerEntersMergesIntoTheListAndBuilds) {
  // The game writes CP437 (the caller's name from the drop file; 0x82 is e acute) with
  // commas and quotes blanked; the list is UTF-8, and the bank built from it holds the
  // caller's bytes again.
  dir_.Write("NEWQUES.TXT", "");
  TestDoor t{TestDoor::Call::kLocal};
  t.door.caller.UserName = "REN\x82 \"THE\" DUPONT";
  GameSettings settings;
  settings.AllowEntry = true;
  settings.NewQuestionFile = newq_;
  ActivityLog log;
  t.TypeLocally("y\rcafe owner, \"x\"?\rlibre\r\r\r");
  EnterQuestion(t.door.output(), t.door.input(), t.door.caller.UserName, settings, log);

  EXPECT_EQ(Run("merge"), kQbankOk) << err_.str();
  EXPECT_EQ(dir_.Read("questions.csv"),
            "OLD ONE?,YES,\r\nOLD TWO?,NO,\r\n"
            "CAFE OWNER   X ?,LIBRE,REN\xC3\xA9  THE  DUPONT\r\n");
  ASSERT_EQ(RunQbank({"build", csv_, dir_ / "bank.dat"}, out_, err_), kQbankOk) << err_.str();
  EXPECT_EQ(ReadQuestionFile(dir_.Read("bank.dat")).back(),
            (QuestionRecord{"CAFE OWNER   X ?", "LIBRE", "REN\x82  THE  DUPONT"}));
}

}  // namespace
}  // namespace trivarch::testing
