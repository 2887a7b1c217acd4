// Reviewing the questions players entered: merge takes every line that can be stored,
// review asks about each one from a script, and either way the decided lines leave the
// new-question file while undecided ones, and lines the game appends meanwhile, stay.
#include "tools/question_review.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "tools/qbank_command.h"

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
  EXPECT_EQ(out_.str(), newq_ + ": 2 accepted into " + csv_ +
                            ", 0 rejected, 1 left; run trivarch-qbank build to compile the list\n");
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
  EXPECT_NE(shown.find("1 accepted into " + csv_ + ", 1 rejected, 2 left"), std::string::npos);

  // q ends at once and changes nothing.
  EXPECT_EQ(Run("review", "q\n"), kQbankOk);
  EXPECT_EQ(dir_.Read("NEWQUES.TXT"),
            "LARGEST OCEAN?,PACIFIC," + kPlayer30 + "\r\nFIFTH?,FIVE,PIA LU\r\n");
}

TEST_F(QuestionReviewTest, LinesTheGameAppendsDuringTheReviewStay) {
  const std::string original = dir_.Read("NEWQUES.TXT");
  const std::vector<EnteredQuestion> entered = ReadEnteredQuestions(original);
  const ReviewOutcome outcome = MergeAll(entered);
  dir_.Write("NEWQUES.TXT", original + "LATE ONE?,YES,ODRIN KASK\r\n");
  std::ostringstream err;
  ASSERT_TRUE(ApplyReview(newq_, original, entered, outcome, csv_, err)) << err.str();
  EXPECT_EQ(dir_.Read("NEWQUES.TXT"),
            "BROKEN LINE WITHOUT AN ANSWER\r\nLATE ONE?,YES,ODRIN KASK\r\n");

  EXPECT_EQ(Run("merge", ""), kQbankBadInput);  // the late one is merged, the broken one kept
  EXPECT_EQ(RunQbank({"review", dir_ / "missing.txt", csv_}, out_, err_), kQbankBadInput);
}

}  // namespace
}  // namespace trivarch::testing
